// The program's one rule for a box that holds a number, on the screen: the box's
// whole text is read by ReadBoxNumber, and a text the rule refuses is told to the user,
// naming the box, and handed back to the box, so that nothing is taken from it.
#pragma once

#include <QLineEdit>
#include <QString>

#include <functional>
#include <optional>

#include "host.h"
#include "numtext.h"

namespace qv {

// A text typed on the screen read by `rule`: converted to TCVN3 whole, a text
// holding a character TCVN3 has no byte for being no number.
BoxNumber ReadTypedNumber(const QString& text, BoxNumberRule rule = {});

// The number `box` holds, by `rule` (an allowed empty box gives 0; ReadBoxNumber
// tells the two apart). When the rule refuses the text, `host` shows why, naming
// the box by `name` (its caption, without colon or mnemonic), and the box gets the
// focus back with its whole text selected: nullopt, and the caller runs, draws and
// stores nothing.
std::optional<double> TakeBoxNumber(QLineEdit& box, const QString& name, BoxNumberRule rule,
                                    Host& host);

// The same refusal for a box whose value is taken (or its text rewritten) as it
// loses the focus, called from there: true with `value` when the text is taken.
// A refused text is told once the focus has settled, and not at all when by then
// a button taking the same box has refused it, the box has the focus again, its
// text changed, or its window is gone; the focus leaving with the window (another
// window activated) or for the box's own menu is no leaving.
bool TakeBoxNumberOnLeaving(QLineEdit& box, const QString& name, BoxNumberRule rule,
                            Host& host, Qt::FocusReason reason, double& value);

// Marks `button` (a window's Cancel or Thoát) as a place the focus may go from a
// number box without the box's text being checked: going there takes nothing,
// and a refusal then would stand between the user and the button, whose press
// the message swallows, so that a box holding a refused text could never be
// left for it.
void LeavesNumberBoxesUnchecked(QWidget& button);

}  // namespace qv
