// The KeyCodes, named once. A key that types a character is its code page
// 437 code; a key that types none is minus its PC scan code; 0 is no key.
#pragma once

// Keys that type a control character.
constexpr int KeyCtrlF = 6;
constexpr int KeyBackspace = 8;
constexpr int KeyTab = 9;
constexpr int KeyEnter = 13;
constexpr int KeyEscape = 27;
constexpr int KeyRubOut = 127;  // the DEL byte, which some terminals send for Backspace

// Keys without a character: minus the scan code.
constexpr int KeyCtrlSpace = -0x03;  // Ctrl-@
constexpr int KeyShiftTab = -0x0F;
constexpr int KeyF1 = -0x3B;
constexpr int KeyF2 = -0x3C;
constexpr int KeyF3 = -0x3D;
constexpr int KeyF4 = -0x3E;
constexpr int KeyF5 = -0x3F;
constexpr int KeyHome = -0x47;
constexpr int KeyUp = -0x48;
constexpr int KeyPageUp = -0x49;
constexpr int KeyLeft = -0x4B;
constexpr int KeyRight = -0x4D;
constexpr int KeyEnd = -0x4F;
constexpr int KeyDown = -0x50;
constexpr int KeyPageDown = -0x51;
constexpr int KeyInsert = -0x52;
constexpr int KeyDelete = -0x53;
constexpr int KeyCtrlLeft = -0x73;
constexpr int KeyCtrlRight = -0x74;
constexpr int KeyAlt1 = -0x78;  // Alt-1 to Alt-9 follow on: -0x78 to -0x80
constexpr int KeyAlt0 = -0x81;
constexpr int KeyCtrlUp = -0x8D;
constexpr int KeyCtrlDown = -0x91;
