/*
 * Fills in the English names and shares one read-only instance; separators and patterns come from
 * the struct's defaults.
 */
#include "util/DateTimeFormatInfo.h"

namespace bx {

const DateTimeFormatInfo& DateTimeFormatInfo::InvariantInfo() {
    // Built on the first call, once even if threads race, and kept until exit, so callers may hold
    // the reference.
    static const DateTimeFormatInfo info = [] {
        DateTimeFormatInfo i;
        i.MonthNames = {"January", "February", "March",     "April",   "May",      "June",
                        "July",    "August",   "September", "October", "November", "December"};
        i.AbbreviatedMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        i.DayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
        i.AbbreviatedDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
        return i;
    }();
    return info;
}

const DateTimeFormatInfo& DateTimeFormatInfo::CurrentInfo() { return InvariantInfo(); }

}  // namespace bx
