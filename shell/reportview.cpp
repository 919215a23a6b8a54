#include "reportview.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <array>

#include "jobinput.h"
#include "tcvn3.h"

namespace qv {

namespace {

// Characters that the text document would take for a line break, and NUL,
// shown by their control pictures.
constexpr char16_t kPictureNul = 0x2400;
constexpr char16_t kPictureLf = 0x240A;
constexpr char16_t kPictureCr = 0x240D;

constexpr int kHeadingState = 1;

const std::array<QChar, 256>& DisplayTable() {
  static const std::array<QChar, 256> table = [] {
    std::array<QChar, 256> t{};
    for (int b = 0; b < 256; ++b)
      t[b] = QChar(static_cast<char16_t>(Tcvn3ToCodePoint(static_cast<unsigned char>(b))));
    t[0x00] = QChar(kPictureNul);
    t[0x0A] = QChar(kPictureLf);
    t[0x0D] = QChar(kPictureCr);
    return t;
  }();
  return table;
}

QTextCharFormat HeadingFormat() {
  QTextCharFormat f;
  f.setFontCapitalization(QFont::AllUppercase);
  return f;
}

}  // namespace

ReportView::ReportView(QWidget* parent) : QPlainTextEdit(parent) {
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setWordWrapMode(QTextOption::NoWrap);
  setTabStopDistance(fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 8);
}

void ReportView::changeEvent(QEvent* event) {
  QPlainTextEdit::changeEvent(event);
  // Tab stops every eight characters of the current font.
  if (event->type() == QEvent::FontChange)
    setTabStopDistance(fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 8);
}

bool ReportView::UsesLfOnly(std::string_view tcvn3) {
  return tcvn3.find('\n') != std::string_view::npos && tcvn3.find("\r\n") == std::string_view::npos;
}

QString ReportView::ToDisplay(std::string_view tcvn3, bool lfOnly) {
  const auto& table = DisplayTable();
  QString out;
  out.reserve(static_cast<qsizetype>(tcvn3.size()));
  const size_t n = tcvn3.size();
  for (size_t i = 0; i < n; ++i) {
    const auto b = static_cast<unsigned char>(tcvn3[i]);
    if (lfOnly && b == '\n') {
      out += QLatin1Char('\n');
    } else if (!lfOnly && b == '\r' && i + 1 < n && tcvn3[i + 1] == '\n') {
      out += QLatin1Char('\n');
      ++i;
    } else {
      out += table[b];
    }
  }
  return out;
}

bool ReportView::LineToTcvn3(const QString& line, std::string& out, char32_t* bad,
                             qsizetype* badIndex) {
  const QString composed = line.normalized(QString::NormalizationForm_C);
  std::u32string text;
  text.reserve(static_cast<size_t>(composed.size()));
  for (char32_t c : composed.toUcs4()) {
    if (c == kPictureNul) c = 0x00;
    else if (c == kPictureLf) c = 0x0A;
    else if (c == kPictureCr) c = 0x0D;
    text += c;
  }
  char32_t first = 0;
  if (U32ToTcvn3(text, out, &first)) return true;
  if (bad) *bad = first;
  if (badIndex) {
    qsizetype index = 0;
    for (const uint c : line.toUcs4()) {
      if (c == first) break;
      index += c > 0xFFFF ? 2 : 1;
    }
    *badIndex = std::min(index, line.size());
  }
  return false;
}

void ReportView::SetTcvn3Text(std::string_view tcvn3) {
  document()->setUndoRedoEnabled(false);
  lfOnly_ = UsesLfOnly(tcvn3);
  const QString text = ToDisplay(tcvn3, lfOnly_);
  // A scroll bar that appears once the text is in narrows the view, and the
  // view then lays out every line again, keeping a layout for each: a text
  // taller than the view gets its scroll bar first. Shown as needed after
  // that, it stays.
  const qsizetype lines = text.count(QLatin1Char('\n')) + 1;
  const bool tall = !verticalScrollBar()->isVisible() &&
                    lines > viewport()->height() / std::max(1, fontMetrics().lineSpacing());
  if (tall) setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setPlainText(text);
  if (tall) setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  document()->setUndoRedoEnabled(true);
  MarkUnchanged();
}

void ReportView::AppendTcvn3Text(std::string_view tcvn3) {
  const bool changed = HasChanges();
  QTextCursor c(document());
  c.movePosition(QTextCursor::End);
  c.insertText(ToDisplay(tcvn3, lfOnly_), QTextCharFormat());
  if (!changed) MarkUnchanged();
}

bool ReportView::HasChanges() const {
  // Every edit marks the document modified; formats may too, and typing that was
  // taken back leaves the text as it was.
  return unsaved_ || (document()->isModified() && document()->toRawText() != unchanged_);
}

void ReportView::MarkUnchanged() {
  unchanged_ = document()->toRawText();
  document()->setModified(false);
  unsaved_ = false;
}

void ReportView::MarkUnsaved() { unsaved_ = true; }

bool ReportView::Showable(std::string_view tcvn3, ReadRefusal* why) {
  // The view's lines end where ToDisplay ends them: at LF alone in a file of
  // such lines, else at CR LF only.
  const std::string_view end = UsesLfOnly(tcvn3) ? std::string_view("\n") : std::string_view("\r\n");
  size_t from = 0, line = 1;
  while (from <= tcvn3.size()) {
    size_t to = tcvn3.find(end, from);
    if (to == std::string_view::npos) to = tcvn3.size();
    if (to - from > kLongestShownLine) {
      if (why) {
        *why = {};
        why->error = EFBIG;
        why->said = T("dòng ") + std::to_string(line) + T(" dài ") + std::to_string(to - from) +
                    T(" ký tự, cửa sổ chỉ hiện được dòng dài đến ") + std::to_string(kLongestShownLine) +
                    T(" ký tự");
      }
      return false;
    }
    from = to + end.size();
    ++line;
  }
  return true;
}

bool ReportView::ReadShown(const std::string& path, std::string& bytes, ReadRefusal& why) {
  if (ReadDataBytes(path, bytes, why) && Showable(bytes, &why)) return true;
  bytes.clear();
  return false;
}

bool ReportView::LoadFile(const std::string& path, ReadRefusal* why) {
  std::string bytes;
  ReadRefusal refused;
  if (!ReadShown(path, bytes, refused)) {
    if (why) *why = std::move(refused);
    return false;
  }
  SetTcvn3Text(bytes);
  return true;
}

bool ReportView::Tcvn3Text(std::string& out, EncodeError* error) const {
  out.clear();
  std::string line;
  for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
    if (b != document()->begin()) out += lfOnly_ ? "\n" : "\r\n";
    const QString text = b.text();
    char32_t bad = 0;
    qsizetype index = 0;
    if (!LineToTcvn3(text, line, &bad, &index)) {
      if (error) {
        error->line = b.blockNumber() + 1;
        error->column = index + 1;
        error->character = bad;
        error->position = b.position() + static_cast<int>(index);
      }
      out.clear();
      return false;
    }
    out += line;
  }
  return true;
}

void ReportView::SetHeading(QTextBlock block, bool heading) {
  block.setUserState(heading ? kHeadingState : -1);
  if (block.length() <= 1) return;
  QTextCursor c(block);
  c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  c.setCharFormat(heading ? HeadingFormat() : QTextCharFormat());
}

void ReportView::FormatHeadings() {
  QTextDocument* doc = document();
  const bool undo = doc->isUndoRedoEnabled();
  doc->setUndoRedoEnabled(false);
  QTextCursor edit(doc);
  edit.beginEditBlock();
  // Headings of an earlier pass lose their format first.
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
    if (b.userState() == kHeadingState) SetHeading(b, false);
  // A marker is a line ending in a TAB with a line end after it; its next line
  // is a heading when a line end follows that line too. The scan goes on after
  // the heading.
  QTextBlock b = doc->begin();
  while (b.isValid()) {
    const QTextBlock next = b.next();
    if (!next.isValid()) break;
    const QString text = b.text();
    if (!text.isEmpty() && text.back() == QLatin1Char('\t')) {
      if (!next.next().isValid()) break;
      SetHeading(next, true);
      b = next.next();
      continue;
    }
    b = next;
  }
  edit.endEditBlock();
  doc->setUndoRedoEnabled(undo);
}

bool ReportView::IsHeadingLine(int blockNumber) const {
  const QTextBlock b = document()->findBlockByNumber(blockNumber);
  return b.isValid() && b.userState() == kHeadingState;
}

void ReportView::ApplyPointSize(double points) {
  QFont f = font();
  f.setPointSizeF(points);
  setFont(f);
  QTextCursor c = textCursor();
  c.movePosition(QTextCursor::Start);
  setTextCursor(c);
}

namespace {

// A line with its TABs turned into blanks up to the view's stops (every eight
// characters), so that measuring and drawing agree.
QString ExpandTabs(const QString& line) {
  if (!line.contains(QLatin1Char('\t'))) return line;
  QString out;
  for (const QChar ch : line) {
    if (ch == QLatin1Char('\t')) {
      out += QString(8 - out.size() % 8, QLatin1Char(' '));
    } else {
      out += ch;
    }
  }
  return out;
}

}  // namespace

bool ReportView::PrintWhole(QPrinter* printer) const {
  QStringList lines;
  const QTextCursor selection = textCursor();
  const QTextDocument* doc = document();
  QTextBlock first = doc->begin(), last = doc->lastBlock();
  int from = 0, to = -1;  // character range within the first and last block
  if (selection.hasSelection()) {
    first = doc->findBlock(selection.selectionStart());
    last = doc->findBlock(selection.selectionEnd());
    from = selection.selectionStart() - first.position();
    to = selection.selectionEnd() - last.position();
  }
  for (QTextBlock b = first; b.isValid(); b = b.next()) {
    QString text = b.text();
    if (b == last && to >= 0) text = text.left(to);
    if (b == first) text = text.mid(from);
    if (IsHeadingLine(b.blockNumber())) text = text.toUpper();
    lines << ExpandTabs(text);
    if (b == last) break;
  }

  QPainter painter;
  if (!painter.begin(printer)) return false;
  QFont f = font();
  const double width = printer->width();
  auto widest = [&lines](const QFontMetricsF& fm) {
    double w = 0;
    for (const QString& l : lines) w = std::max(w, fm.horizontalAdvance(l));
    return w;
  };
  // Smaller until the widest line fits; glyph advances do not shrink exactly
  // in proportion, hence the loop.
  for (int step = 0; step < 60; ++step) {
    const double w = widest(QFontMetricsF(f, printer));
    if (w <= width) break;
    f.setPointSizeF(f.pointSizeF() * std::min(0.99, width / w));
  }
  painter.setFont(f);
  const QFontMetricsF fm(f, printer);
  const double lineHeight = fm.lineSpacing();
  const int perPage = std::max(1, static_cast<int>(printer->height() / lineHeight));
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const int row = static_cast<int>(i % perPage);
    if (row == 0 && i > 0 && !printer->newPage()) return false;
    painter.drawText(QPointF(0, fm.ascent() + row * lineHeight), lines[i]);
  }
  return painter.end();
}

int ReportView::CaretLine() const { return textCursor().blockNumber() + 1; }

int ReportView::CaretColumn() const {
  // The column counts from the last line end within the 600 characters before
  // the caret (a line end being CR LF, two characters); with none there, it is
  // the caret's offset from the start of the text.
  const QTextCursor c = textCursor();
  const int inBlock = c.positionInBlock();
  const int block = c.blockNumber();
  if (block == 0 || inBlock + 2 <= 600) return inBlock + 1;
  return c.position() + block + 1;
}

}  // namespace qv
