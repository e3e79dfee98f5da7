// The go-to-page prompt, reading forward to pages not yet reached.
#pragma once

void GoToPage();
