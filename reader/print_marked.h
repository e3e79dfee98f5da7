// Printing the lines between the two markers.
#pragma once

void PrintMarked();
