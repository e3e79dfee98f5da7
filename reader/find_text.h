// Finding text: the "Find what text ?" prompt of / and Ctrl-F, and n and N,
// which look for the same text again forward and back.
#pragma once

// The prompt; Enter looks forward from the row after the cursor's (an empty
// answer for the text asked last), Escape leaves everything as it was.
void AskAndFind();
// The text asked last, forward from the row after the cursor's or back from
// the row before it. A find shows its page with the cursor on the found row
// and the sideways shift such that the found text shows; nothing found says
// "Not found" and leaves the page as it was.
void FindAgain(bool backward);
// What was asked and found last is kept in reader_state.h.
