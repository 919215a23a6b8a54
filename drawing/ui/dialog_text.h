// Texts and the font of the drawing window's dialogs: TCVN3 inside, Unicode on the
// screen; captions are written as UTF-8 literals.
#pragma once

#include <QFont>
#include <QWidget>
#include <QString>

#include <string>
#include <string_view>

namespace qv::draw {

// A caption from a UTF-8 literal.
inline QString U(const char* utf8) { return QString::fromUtf8(utf8); }
// A TCVN3 text for the screen.
QString Shown(std::string_view tcvn3);
// A typed text as TCVN3, converted whole (NFC first). A character TCVN3 has no
// byte for is told in a message box over `where`'s window, naming it, and `where`
// gets the focus back: false, and nothing of the text is taken.
bool TakeTyped(const QString& text, QWidget* where, std::string& tcvn3);
// The interface face of the command dialogs, "RO Zidu Ruvuv" 8.25 pt.
QFont CommandDialogFont();
// `text` without the blanks (spaces and TABs) at its ends.
std::string TrimBlanks(std::string_view text);

}  // namespace qv::draw
