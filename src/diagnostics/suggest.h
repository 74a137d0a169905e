#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Finds what a misspelt word was most likely meant to be.

// The one word of `known` close to `word`: equal but for case, or a small
// number of edits away (a letter added, dropped, changed, or two swapped:
// one edit for words of up to four letters, two for longer ones), letters
// compared without case. Nothing when no word is that close, or when more
// than one is, since a guess between two would mislead. Words of one or two
// letters match only when they differ in case alone.
std::optional<std::string> closest(std::string_view word, const std::vector<std::string>& known);

// `word` with its ASCII letters in lower case, or in upper case.
std::string lowerCase(std::string_view word);
std::string upperCase(std::string_view word);

// "did you mean X?" for the closest known word, or nothing.
std::optional<std::string> didYouMean(std::string_view word, const std::vector<std::string>& known);
