// The pop-up reader's settings of the reading loop: rows of 128 characters
// from byte 0, its own command bar, page display, mouse ranges and help.
#pragma once
#include "reading_settings.h"

extern const ReadingSettings PopUpSettings;
