// The reader's screen: the command bar on row 1, the page rows below it with
// the sideways shift, the markers and the cursor.
#pragma once

void DrawCommandBar();
void DrawScreen();
