#pragma once
// Arabic letter shaping: the forms an Arabic letter takes by its place in a
// word, written as the Unicode presentation forms. A letter's forms stand in
// the presentation-form blocks as consecutive code points: isolated, final,
// initial, medial (right-joining letters have the first two only). Which
// letters join which is ICU's Joining_Type property, narrowed to the forms
// the presentation blocks offer: a letter without a final form joins nothing.
//
// Texts are UTF-16; these are the operations the right-to-left layout needs.
#include <string>
#include <string_view>
#include <vector>

namespace engine::arabic {

enum class Form { Isolated = 0, Final = 1, Initial = 2, Medial = 3 };

// The text without its Arabic diacritics (the nonspacing marks of the Arabic
// blocks: vowel signs, shadda, sukun, superscript alef and the like).
std::u16string RemoveTashkeel(std::u16string_view text);
bool IsTashkeel(char16_t c);

// The isolated presentation form of an Arabic letter (given as a base letter
// or as any of its presentation forms); any other character as it is.
char16_t IsolatedForm(char16_t c);

// True for characters that shaping looks through: a letter joins across them
// to the next letter (joining type transparent).
bool IsIgnored(char16_t c);

// The form the letter at `index` takes among its neighbours in `letters`
// (base letters or presentation forms; ignored characters are looked
// through). A character that has no forms is Isolated. The isolated lam-alef
// ligatures (U+FEF5, U+FEF7, U+FEF9, U+FEFB) join to the right only, so they
// are Final or Isolated.
Form FormAt(std::u16string_view letters, size_t index);
// The form of every character of `letters`, as FormAt gives it, in one pass.
void FormsOf(std::u16string_view letters, std::vector<Form>& forms);

}  // namespace engine::arabic
