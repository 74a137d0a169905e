#pragma once

// The fixed parts of the page that relalg-explain --html writes: its
// document head with the style sheet, and the script that shows a step's
// table when its box is clicked. html.cpp writes the parts between them.

// Everything up to the query's text in the page's heading.
extern const char* const pageStart;
// After the drawing and before the page's data.
extern const char* const pageMiddle;
// After the page's data, to the end of the document.
extern const char* const pageEnd;
