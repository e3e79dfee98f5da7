// Placeholder until the picker and the pop-up reading loop land: a pop-up
// that waits for Escape.
#include "popup_reader.h"

#include "keyboard.h"

void StartPopUpReader() {}

void RunPopUp() {
    while (WaitKeyCode() != 27) {
    }
}
