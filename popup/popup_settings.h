// The pop-up reader's settings of the reading loop: rows of 128 characters
// from byte 0, its own command bar, page display, mouse ranges and help.
#pragma once
#include <string>

#include "reading_settings.h"

extern const ReadingSettings PopUpSettings;
// The settings for reading a document made by kivo: its name (the first 8
// characters of the name field) in the bar where it says KIVPOP, and the
// page display with the page count as the document shows it.
const ReadingSettings& PopUpDocumentSettings(const std::string& name_field);
