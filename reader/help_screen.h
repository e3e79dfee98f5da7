// The full-screen help text.
#pragma once

void ShowHelp();
