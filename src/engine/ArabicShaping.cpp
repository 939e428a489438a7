#include "engine/ArabicShaping.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <array>
#include <cstdint>

namespace engine::arabic {

namespace {

// Base letters with presentation forms lie in U+0600..U+08FF; the forms in
// U+FB50..U+FEFF.
constexpr char16_t kBaseFirst = 0x0600, kBaseLast = 0x08FF;
constexpr char16_t kFormFirst = 0xFB50, kFormLast = 0xFEFF;

enum class Joining : uint8_t { None, Right, Left, Dual, Causing, Transparent };

struct Tables {
    // Per base letter: its isolated form (0: none) and how it joins once its
    // forms are taken into account.
    std::array<char16_t, kBaseLast - kBaseFirst + 1> isolated{};
    std::array<Joining, kBaseLast - kBaseFirst + 1> joining{};
    // Per presentation form: its base letter (0: not a form of one letter).
    std::array<char16_t, kFormLast - kFormFirst + 1> base{};

    Tables() {
        std::array<std::array<char16_t, 4>, kBaseLast - kBaseFirst + 1> forms{};
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2* nfkd = icu::Normalizer2::getNFKDInstance(status);
        for (UChar32 c = kFormFirst; c <= kFormLast && U_SUCCESS(status); ++c) {
            int form = -1;
            switch (u_getIntPropertyValue(c, UCHAR_DECOMPOSITION_TYPE)) {
                case U_DT_ISOLATED: form = 0; break;
                case U_DT_FINAL: form = 1; break;
                case U_DT_INITIAL: form = 2; break;
                case U_DT_MEDIAL: form = 3; break;
                default: continue;
            }
            icu::UnicodeString decomposition;
            if (!nfkd->getRawDecomposition(c, decomposition) || decomposition.length() != 1) continue;
            char16_t letter = decomposition.charAt(0);
            if (letter < kBaseFirst || letter > kBaseLast) continue;
            auto& slot = forms[letter - kBaseFirst][static_cast<size_t>(form)];
            if (!slot) slot = static_cast<char16_t>(c);
            base[static_cast<size_t>(c - kFormFirst)] = letter;
        }
        for (size_t i = 0; i < forms.size(); ++i) {
            const auto& f = forms[i];
            char16_t letter = static_cast<char16_t>(kBaseFirst + i);
            isolated[i] = f[0];
            // Shaping writes the isolated form plus the form's offset, so a
            // form only counts where it stands at that offset.
            bool final = f[0] && f[1] == f[0] + 1;
            bool dual = final && f[2] == f[0] + 2 && f[3] == f[0] + 3;
            switch (u_getIntPropertyValue(letter, UCHAR_JOINING_TYPE)) {
                case U_JT_DUAL_JOINING: joining[i] = dual ? Joining::Dual : final ? Joining::Right : Joining::None; break;
                case U_JT_RIGHT_JOINING: joining[i] = final ? Joining::Right : Joining::None; break;
                case U_JT_JOIN_CAUSING: joining[i] = Joining::Causing; break;
                case U_JT_TRANSPARENT: joining[i] = Joining::Transparent; break;
                default: joining[i] = Joining::None; break;
            }
        }
    }

    char16_t BaseOf(char16_t c) const {
        if (c >= kFormFirst && c <= kFormLast) {
            char16_t b = base[c - kFormFirst];
            return b ? b : c;
        }
        return c;
    }
};

const Tables& T() {
    static const Tables tables;
    return tables;
}

bool IsLamAlef(char16_t c) { return c == 0xFEF5 || c == 0xFEF7 || c == 0xFEF9 || c == 0xFEFB; }

Joining JoiningOf(char16_t c) {
    if (c < 0x80) return Joining::None;
    if (IsLamAlef(c)) return Joining::Right;
    char16_t b = T().BaseOf(c);
    if (b >= kBaseFirst && b <= kBaseLast) return T().joining[b - kBaseFirst];
    switch (u_getIntPropertyValue(b, UCHAR_JOINING_TYPE)) {
        case U_JT_JOIN_CAUSING: return Joining::Causing;
        case U_JT_TRANSPARENT: return Joining::Transparent;
        default: return Joining::None;  // letters of other scripts have no forms here
    }
}

bool InArabicBlocks(char16_t c) {
    return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF) ||
           (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

}  // namespace

bool IsTashkeel(char16_t c) { return InArabicBlocks(c) && u_charType(c) == U_NON_SPACING_MARK; }

std::u16string RemoveTashkeel(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text)
        if (!IsTashkeel(c)) out += c;
    return out;
}

char16_t IsolatedForm(char16_t c) {
    char16_t b = T().BaseOf(c);
    if (b < kBaseFirst || b > kBaseLast) return c;
    char16_t iso = T().isolated[b - kBaseFirst];
    return iso ? iso : c;
}

bool IsIgnored(char16_t c) { return JoiningOf(c) == Joining::Transparent; }

namespace {

// The form of a letter that joins as `self` between neighbours joining as
// `before` and `after` (transparent ones looked through).
Form FormBetween(Joining before, Joining self, Joining after) {
    if (self != Joining::Dual && self != Joining::Right) return Form::Isolated;
    // The letter before (to the right) must reach forward, the one after
    // (to the left) must reach back.
    bool joinsBefore = before == Joining::Dual || before == Joining::Left || before == Joining::Causing;
    bool joinsAfter = self == Joining::Dual &&
                      (after == Joining::Dual || after == Joining::Right || after == Joining::Causing);
    if (joinsBefore && joinsAfter) return Form::Medial;
    if (joinsBefore) return Form::Final;
    if (joinsAfter) return Form::Initial;
    return Form::Isolated;
}

}  // namespace

Form FormAt(std::u16string_view letters, size_t index) {
    if (index >= letters.size()) return Form::Isolated;
    Joining before = Joining::None, after = Joining::None;
    for (size_t j = index; j-- > 0;) {
        Joining k = JoiningOf(letters[j]);
        if (k == Joining::Transparent) continue;
        before = k;
        break;
    }
    for (size_t j = index + 1; j < letters.size(); ++j) {
        Joining k = JoiningOf(letters[j]);
        if (k == Joining::Transparent) continue;
        after = k;
        break;
    }
    return FormBetween(before, JoiningOf(letters[index]), after);
}

void FormsOf(std::u16string_view letters, std::vector<Form>& forms) {
    size_t n = letters.size();
    forms.assign(n, Form::Isolated);
    // Backwards: how the next non-transparent character joins; then
    // forwards with the one before.
    std::vector<Joining> joining(n);
    for (size_t i = 0; i < n; ++i) joining[i] = JoiningOf(letters[i]);
    std::vector<Joining> after(n, Joining::None);
    Joining next = Joining::None;
    for (size_t i = n; i-- > 0;) {
        after[i] = next;
        if (joining[i] != Joining::Transparent) next = joining[i];
    }
    Joining before = Joining::None;
    for (size_t i = 0; i < n; ++i) {
        forms[i] = FormBetween(before, joining[i], after[i]);
        if (joining[i] != Joining::Transparent) before = joining[i];
    }
}

}  // namespace engine::arabic
