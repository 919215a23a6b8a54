// Texts and the font of the drawing window's dialogs: TCVN3 inside, Unicode on the
// screen; captions are written as UTF-8 literals.
#pragma once

#include <QFont>
#include <QString>

#include <string>
#include <string_view>

namespace qv::draw {

// A caption from a UTF-8 literal.
inline QString U(const char* utf8) { return QString::fromUtf8(utf8); }
// A TCVN3 text for the screen.
QString Shown(std::string_view tcvn3);
// A typed text as TCVN3 (NFC first). A character that TCVN3 cannot hold is left
// out: these dialogs show no message, and nothing else of the text is lost.
std::string Typed(const QString& text);
// The interface face of the command dialogs, "RO Zidu Ruvuv" 8.25 pt.
QFont CommandDialogFont();
// `text` without the blanks (spaces and TABs) at its ends.
std::string TrimBlanks(std::string_view text);

}  // namespace qv::draw
