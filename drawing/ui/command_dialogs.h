// The dialogs of the drawing commands, for the other windows that open them: the
// colour chooser (layer table, entity properties), the name box (layer table) and
// the Text command's floating text box (the option palette).
#pragma once

#include "frmblocks.h"
#include "frmcolorpallette.h"
#include "frmosnapmode.h"
#include "frmtext.h"
#include "frmtextstyle.h"
