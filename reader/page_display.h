// The reader's screen: the command bar on row 1, the page rows below it with
// the sideways shift, the markers and the cursor.
#pragma once

void DrawCommandBar();
void DrawScreen();
// The page display on row 1 showing page (nothing in TopicMode).
void DrawPageDisplay(int page);
