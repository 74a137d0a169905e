#pragma once

// The script and the style sheet that draw a run's report on a page, kept
// as files beside the playground's, which draws with the same two, and
// embedded here when relalg-explain is built.
extern const char* const reportScript;
extern const char* const reportStyle;
