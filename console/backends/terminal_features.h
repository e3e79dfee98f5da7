// What the terminal can do, decided in one place from what the environment
// names (TERM, NO_COLOR, COLORTERM, TMUX, the locale) and from what the
// terminal answered: colours, direct colour, UTF-8, xterm's mouse reports,
// an alternate screen. The terminal backend, kivopop's host and its pop-up
// all ask here.
#pragma once
#include "locale_charset.h"

// MonitorKind: 7 colour, 1 monochrome (NO_COLOR, no TERM, dumb, the DEC
// video terminals, "-mono" and "-m" variants).
int TerminalMonitorKind();
// Terminals that speak xterm's mouse protocol, by the start of TERM.
bool TerminalReportsMouse();
// Direct colour, as terminals announce it (COLORTERM truecolor or 24bit).
bool TerminalDirectColour();
// The character set of the environment's locale, which says what the
// terminal sends and shows even where the C library lacks that locale, and
// whether it is UTF-8.
LocaleCharset TerminalCharset();
bool TerminalDecodesUtf8();
// The terminal has an alternate screen: as it answered when asked (answer
// 1 it has, 0 it has none, -1 it did not say), else by its name. The Linux
// console has none; GNU screen (TERM screen, outside tmux) has none unless
// configured so.
bool TerminalHasAltScreen(int answer);
// GNU screen (STY set, or TERM screen outside tmux) holds a lone ESC back
// while a mouse mode is on, until the next key comes.
bool TerminalHoldsEscapeUnderMouse();
// The presenter set for the terminal: monochrome, 7-bit output outside
// UTF-8 locales, direct colour; and the key decoder for the locale's
// character set.
void PresentForTerminal();
