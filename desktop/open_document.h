// Opening a document with the program the desktop has for its kind of file.
#pragma once

#include <QString>

namespace qv {

// How long the launcher is given to say whether it opened a document.
inline constexpr int kLauncherAnswerMs = 2000;

// Opens the file `path` with the desktop's program for its kind; false when the
// desktop opened nothing (NotOpenedText then names the file). Where xdg-open is
// installed its answer is read without waiting for the program it starts: when
// xdg-mime names a program for the file's type the launcher is started on its
// own; otherwise its exit status tells, and a launcher still running after
// `answerMs` is running the program it started (it then runs on, never killed).
// Without xdg-open the desktop's services decide.
bool OpenWithDesktop(const QString& path, int answerMs = kLauncherAnswerMs);

}  // namespace qv
