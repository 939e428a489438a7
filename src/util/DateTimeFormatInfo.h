#pragma once
// A culture's date and time conventions: names, designators, separators and
// the patterns of the one-letter standard formats.
#include <array>
#include <string>

namespace bx {

struct DateTimeFormatInfo {
    std::array<std::string, 12> MonthNames;
    std::array<std::string, 12> AbbreviatedMonthNames;
    std::array<std::string, 7> DayNames;  // Sunday first
    std::array<std::string, 7> AbbreviatedDayNames;
    std::string AMDesignator = "AM";
    std::string PMDesignator = "PM";
    std::string DateSeparator = "/";
    std::string TimeSeparator = ":";
    std::string ShortDatePattern = "MM/dd/yyyy";
    std::string LongDatePattern = "dddd, dd MMMM yyyy";
    std::string ShortTimePattern = "HH:mm";
    std::string LongTimePattern = "HH:mm:ss";
    std::string MonthDayPattern = "MMMM dd";
    std::string YearMonthPattern = "yyyy MMMM";

    // The culture-invariant conventions (English names).
    static const DateTimeFormatInfo& InvariantInfo();
    // The device culture's conventions; the headless player uses the invariant ones.
    static const DateTimeFormatInfo& CurrentInfo();
};

}  // namespace bx
