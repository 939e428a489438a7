#pragma once
// Names of the language-source assets.
namespace bx {

struct LocalizationConfig {
    // The language source the language service loads.
    static constexpr const char* LangSourceFile() { return "GlosaLanguagesAB"; }
    // The image language source (not loaded by the framework).
    static constexpr const char* LangSourceFileForImage() { return "GlosaLanguagesABForImage"; }
};

}  // namespace bx
