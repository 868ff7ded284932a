/*
 * Turns spreadsheet serials, ISO strings and durations into text held in a DateText. Dates from
 * either source become days since 1970-01-01 plus milliseconds of the day, which date_time_text()
 * writes out; a time without a date goes straight to print_clock(). Durations are counted in
 * microseconds and have a layout of their own. Input that is malformed or out of range gives
 * nullopt, not a partial text.
 */
#include "xlsx/date_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace sorvane::xlsx {

namespace {

constexpr std::int64_t ms_per_day = 86'400'000;

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March here, which puts the leap day at the end: January and February
    // belong to the year before.
    y -= m <= 2;
    // An era is 400 years or 146097 days; taking off 399 first makes the division round down for
    // negative years.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March: for 1 April, m - 3 is 1 and (153 + 2) / 5 gives 31.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the number of days from 0000-03-01 to 1970-01-01.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

Civil civil_from_days(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Leap days are taken out before dividing by 365, which keeps the year within 0 to 399: the
    // era's last day, 146096, becomes 145999 and gives 399.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    // mp counts from March, so 10 and 11 are January and February, which the return line moves
    // into the next calendar year.
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {y + (m <= 2), m, d};
}

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    // C++ division cuts toward zero; rounding down puts moments before 1970 in the right day: -1
    // ms falls in day -1, not day 0.
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

template <typename... Args>
void print(DateText& out, const char* format, Args... args) {
    const int written =
        std::snprintf(out.text + out.length, sizeof out.text - out.length, format, args...);
    if (written > 0) {
        // snprintf returns the length it wanted to write, so the sum is capped at what fits before
        // the closing null.
        out.length = static_cast<unsigned char>(
            std::min<int>(out.length + written, static_cast<int>(sizeof out.text) - 1));
    }
}

// Zero-padded decimal digits, written by hand: dates are read by the hundred thousand.
void put_digits(DateText& out, std::int64_t value, int width) {
    // Filled from the right. The value must not be negative, and digits beyond `width` are lost.
    for (int i = width - 1; i >= 0; --i) {
        out.text[out.length + i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out.length = static_cast<unsigned char>(out.length + width);
}

void put_char(DateText& out, char c) {
    // Like put_digits(), this does not check for room; callers write short texts of known length.
    out.text[out.length++] = c;
}

void print_clock(DateText& out, std::int64_t ms_of_day) {
    const auto seconds = ms_of_day / 1000;
    put_digits(out, seconds / 3600, 2);
    put_char(out, ':');
    put_digits(out, seconds / 60 % 60, 2);
    put_char(out, ':');
    put_digits(out, seconds % 60, 2);
    if (ms_of_day % 1000 != 0) {
        put_char(out, '.');
        // Milliseconds are widened to six digits: 250 becomes ".250000".
        put_digits(out, ms_of_day % 1000 * 1000, 6);
    }
}

std::optional<DateText> date_time_text(std::int64_t days_since_1970, std::int64_t ms_of_day) {
    const Civil date = civil_from_days(days_since_1970);
    // The year is written in exactly four digits, so others are refused before anything is put.
    if (date.year < 1 || date.year > 9999) {
        return std::nullopt;
    }
    DateText out;
    out.kind = CellKind::date_time;
    put_digits(out, date.year, 4);
    put_char(out, '-');
    put_digits(out, date.month, 2);
    put_char(out, '-');
    put_digits(out, date.day, 2);
    put_char(out, ' ');
    print_clock(out, ms_of_day);
    return out;
}

// Whole milliseconds, rounding halves to even as the serial's readers always have.
std::int64_t round_ms(double value) {
    return static_cast<std::int64_t>(std::nearbyint(value));
}

}  // namespace

std::optional<DateText> serial_date_text(double serial, bool date1904) {
    // Keeps NaN, infinity and huge values away from the integer conversions below; the limit lies
    // beyond 2958465, the 1900 system's serial for 9999-12-31.
    if (!std::isfinite(serial) || std::fabs(serial) > 4e6) {
        return std::nullopt;
    }
    double day = std::floor(serial);
    // floor() keeps the fraction positive for negative serials too: -0.25 is day -1 plus
    // 64,800,000 ms.
    const std::int64_t ms = round_ms((serial - day) * static_cast<double>(ms_per_day));
    // A serial below 1 has no date: 0.5 reads "12:00:00". One so close to 1 that it rounds to a
    // full day goes on as a date instead.
    if (serial >= 0 && serial < 1 && ms < ms_per_day) {
        DateText out;
        out.kind = CellKind::time;
        print_clock(out, ms);
        return out;
    }
    // The 1900 system's serials below 60 sit one day off, past the false leap day.
    if (!date1904 && serial > 0 && serial < 60) {
        // The epoch 1899-12-30 makes serial 61 1900-03-01; serial 1 needs this extra day to become
        // 1900-01-01.
        day += 1;
    }
    const std::int64_t epoch =
        date1904 ? days_from_civil(1904, 1, 1) : days_from_civil(1899, 12, 30);
    // Day and time are joined before they are split again, so a time rounded up to 86,400,000 ms
    // carries into the next day.
    const std::int64_t total_ms = (epoch + static_cast<std::int64_t>(day)) * ms_per_day + ms;
    return date_time_text(floor_div(total_ms, ms_per_day),
                          total_ms - floor_div(total_ms, ms_per_day) * ms_per_day);
}

std::optional<DateText> duration_text(double days) {
    if (!std::isfinite(days) || std::fabs(days) > 1e9) {
        return std::nullopt;
    }
    // To the microsecond, then a fraction of a second is kept to the millisecond.
    std::int64_t micros = static_cast<std::int64_t>(std::nearbyint(days * 86'400'000'000.0));
    const std::int64_t whole_seconds = floor_div(micros, 1'000'000);
    const std::int64_t fraction = micros - whole_seconds * 1'000'000;
    if (fraction != 0) {
        // Rounding may carry: 999,600 microseconds become 1000 ms, a whole second more.
        micros = whole_seconds * 1'000'000 +
                 static_cast<std::int64_t>(std::nearbyint(static_cast<double>(fraction) / 1000.0)) *
                     1000;
    }
    const std::int64_t micros_per_day = 86'400'000'000;
    // Rounding down leaves a rest that is not negative, so minus a quarter day reads "-1 day,
    // 18:00:00".
    const std::int64_t whole_days = floor_div(micros, micros_per_day);
    const std::int64_t rest = micros - whole_days * micros_per_day;
    DateText out;
    out.kind = CellKind::time;
    if (whole_days != 0) {
        print(out, "%lld day%s, ", static_cast<long long>(whole_days),
              (whole_days == 1 || whole_days == -1) ? "" : "s");
    }
    const std::int64_t ms = rest / 1000;
    const auto seconds = ms / 1000;
    // Hours are not padded here, unlike in print_clock().
    print(out, "%d:%02d:%02d", static_cast<int>(seconds / 3600),
          static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    if (rest % 1'000'000 != 0) {
        print(out, ".%06d", static_cast<int>(rest % 1'000'000));
    }
    return out;
}

namespace {

struct IsoReader {
    std::string_view text;
    std::size_t at = 0;

    // After a failure `at` stays behind the digits already taken, so callers give up rather than
    // try another form.
    bool digits(int count, int& value) {
        value = 0;
        for (int i = 0; i < count; ++i, ++at) {
            if (at >= text.size() || text[at] < '0' || text[at] > '9')
                return false;
            value = value * 10 + (text[at] - '0');
        }
        return true;
    }
    // Moves on only on a match, so it also serves to test for an optional character.
    bool literal(char c) {
        if (at < text.size() && text[at] == c) {
            ++at;
            return true;
        }
        return false;
    }
};

bool read_clock(IsoReader& reader, std::int64_t& ms_of_day) {
    int hour = 0, minute = 0, second = 0;
    if (!reader.digits(2, hour) || !reader.literal(':') || !reader.digits(2, minute))
        return false;
    // Seconds may be left out: "12:30" is 12:30:00.
    if (reader.literal(':') && !reader.digits(2, second))
        return false;
    std::int64_t micros = 0;
    if (reader.literal('.')) {
        // The first digit counts 100,000 microseconds; after six digits the scale is 0, so further
        // ones are read but add nothing.
        std::int64_t scale = 100'000;
        const std::size_t first = reader.at;
        while (reader.at < reader.text.size() && reader.text[reader.at] >= '0' &&
               reader.text[reader.at] <= '9') {
            micros += (reader.text[reader.at] - '0') * scale;
            scale /= 10;
            ++reader.at;
        }
        if (reader.at == first)
            return false;
    }
    if (hour > 23 || minute > 59 || second > 59)
        return false;
    // A zone suffix is accepted and the clock time kept as written.
    if (!reader.literal('Z') && reader.at < reader.text.size() &&
        (reader.text[reader.at] == '+' || reader.text[reader.at] == '-')) {
        ++reader.at;
        int zone_hour = 0, zone_minute = 0;
        if (!reader.digits(2, zone_hour))
            return false;
        // The colon is optional, the minutes are not: "+09:00" and "+0900" pass, "+09" does not.
        reader.literal(':');
        if (!reader.digits(2, zone_minute))
            return false;
    }
    // The fraction is cut, not rounded: ".9999" gives 999 ms and cannot spill into the next
    // second.
    ms_of_day = ((hour * 60 + minute) * 60 + second) * std::int64_t{1000} + micros / 1000;
    return true;
}

bool is_valid_date(int year, int month, int day) {
    // The month must be checked before it indexes `lengths`. days_from_civil() checks nothing and
    // would turn 30 February into a day in March.
    if (year < 1 || month < 1 || month > 12 || day < 1)
        return false;
    static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= lengths[month - 1] + ((month == 2 && leap) ? 1 : 0);
}

}  // namespace

std::optional<DateText> iso_date_text(std::string_view iso) {
    IsoReader reader{iso};
    int year = 0, month = 0, day = 0;
    std::int64_t ms_of_day = 0;
    // A colon in third place marks a time alone, since a date starts with four digits.
    if (iso.size() >= 3 && iso[2] == ':') {
        if (!read_clock(reader, ms_of_day) || reader.at != iso.size())
            return std::nullopt;
        DateText out;
        out.kind = CellKind::time;
        print_clock(out, ms_of_day);
        return out;
    }
    if (!reader.digits(4, year) || !reader.literal('-') || !reader.digits(2, month) ||
        !reader.literal('-') || !reader.digits(2, day) || !is_valid_date(year, month, day)) {
        return std::nullopt;
    }
    const bool with_time = reader.literal('T') || reader.literal(' ');
    if (with_time && !read_clock(reader, ms_of_day))
        return std::nullopt;
    // Anything left over after a date or its time refuses the whole text.
    if (reader.at != iso.size())
        return std::nullopt;
    // A date alone is midnight of that day, as the same date stored as a serial reads.
    return date_time_text(
        days_from_civil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)), ms_of_day);
}

}  // namespace sorvane::xlsx
