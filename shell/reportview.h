// The main window's report view: shows a TCVN3 text in Unicode and gives the
// same bytes back. The document holds one block per line, the line ends being
// CR LF; a CR or LF that stands alone and the NUL byte are shown by their
// control pictures, so that every byte value survives a round trip. Each line
// is put in composed form (NFC) before it is encoded: typed text may arrive
// decomposed, while the characters of loaded text are composed already.
#pragma once

#include <QPlainTextEdit>
#include <QPrinter>
#include <QTextBlock>

#include <string>
#include <string_view>

#include "textfile.h"

namespace qv {

class ReportView : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit ReportView(QWidget* parent = nullptr);

  // The text as the view shows it (without heading capitals) and back.
  // `lfOnly`: lines end in LF alone (a file with no CR LF); otherwise in CR LF,
  // and a lone CR or LF is shown as its control picture.
  static QString ToDisplay(std::string_view tcvn3, bool lfOnly = false);
  // Files written on Linux often end their lines in LF alone; such a file is shown
  // line by line and saved back with LF. Everything else is saved with CR LF.
  static bool UsesLfOnly(std::string_view tcvn3);
  // One line of the view back to TCVN3; false at the first character TCVN3 has
  // no byte for: `bad` is that character, `badIndex` its index in `line` (the
  // line's end when it only arose from composing the line).
  static bool LineToTcvn3(const QString& line, std::string& out, char32_t* bad = nullptr,
                          qsizetype* badIndex = nullptr);

  // Both leave the text as unchanged as it was: text the program puts in is no
  // change of the user's.
  void SetTcvn3Text(std::string_view tcvn3);
  void AppendTcvn3Text(std::string_view tcvn3);
  // The longest line the view shows: a line is laid out whole, and one of
  // millions of characters would take the view minutes and gigabytes. No data
  // file or report has a line of more than a few hundred.
  static constexpr size_t kLongestShownLine = size_t{1} << 20;
  // Whether the view can show `tcvn3`: no line of it, as the view divides it,
  // longer than kLongestShownLine; else false, with the reason in `why`.
  static bool Showable(std::string_view tcvn3, ReadRefusal* why = nullptr);
  // The file its user named for a view, read as the jobs read their data
  // (ReadDataBytes: the link rule, the kind of file, the size and line
  // bounds) and Showable; false with the reason.
  static bool ReadShown(const std::string& path, std::string& bytes, ReadRefusal& why);
  // The file `path` (TCVN3 bytes), byte for byte, read by ReadShown; false,
  // the text untouched, when it cannot be (`why` says why).
  bool LoadFile(const std::string& path, ReadRefusal* why);

  struct EncodeError {
    int line = 0;           // 1-based
    qsizetype column = 0;   // 1-based
    char32_t character = 0;
    int position = 0;       // document position of the character
  };
  // The whole text, lines joined with CR LF.
  bool Tcvn3Text(std::string& out, EncodeError* error = nullptr) const;

  // Lines that follow a line ending in a TAB (itself followed by a line end) are
  // headings, shown in capitals. A heading that is the last line stays plain.
  void FormatHeadings();
  bool IsHeadingLine(int blockNumber) const;

  // Size of the whole text; the caret goes to the start of the text.
  void ApplyPointSize(double points);

  // Prints the selection, or the whole text when nothing is selected, losing
  // nothing: every line whole on one printed line, in the view's font, or in
  // that font made smaller so that the widest line fits the printable width;
  // as many pages as the lines need. False when the printer cannot be drawn on.
  bool PrintWhole(QPrinter* printer) const;

  // Whether the text differs from the text as last set, loaded or marked
  // unchanged: the user's typing, not formats or the caret.
  bool HasChanges() const;
  // The text as it stands counts as unchanged (it was saved, or let go).
  void MarkUnchanged();
  // The text as it stands counts as changed, as typed text does, until it is
  // marked unchanged or replaced: text the program made that no file holds.
  void MarkUnsaved();

  // Caret position as the status bar shows it: line and column, both from 1.
  int CaretLine() const;
  int CaretColumn() const;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void SetHeading(QTextBlock block, bool heading);
  bool lfOnly_ = false;
  QString unchanged_;  // the raw text when it was last unchanged
  bool unsaved_ = false;  // MarkUnsaved since the text was last unchanged
};

}  // namespace qv
