/*
 * Checks the text and cell kind made from date serials, elapsed times and ISO strings, and the
 * inputs that must give nothing. The tests walk tables and name the failing input in the message.
 * A result is asserted before it is dereferenced, so a missing one ends its test and leaves the
 * later rows untried.
 */
#include "xlsx/date_text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sorvane::xlsx {
namespace {

struct SerialCase {
    double serial;
    bool date1904;
    CellKind kind;
    const char* text;
};

// Serial 60 is missing between 59 and 61 because the 1900 system gives it to 29 February 1900, a
// day that did not exist. 0.99999999999 rounds up to a whole day and so turns from a time into a
// date. 44644.9461155324 works out at 22:42:24.38199936, so the expected .382000 is rounded to
// milliseconds though six digits are written.
TEST(SerialDateTextTest, ReadsSerialsInBothDateSystems) {
    const SerialCase cases[] = {
        {1, false, CellKind::date_time, "1900-01-01 00:00:00"},
        {59, false, CellKind::date_time, "1900-02-28 00:00:00"},
        {61, false, CellKind::date_time, "1900-03-01 00:00:00"},
        {44197.5, false, CellKind::date_time, "2021-01-01 12:00:00"},
        {0.5, false, CellKind::time, "12:00:00"},
        {0, false, CellKind::time, "00:00:00"},
        {0.99999999999, false, CellKind::date_time, "1900-01-01 00:00:00"},
        {0, true, CellKind::time, "00:00:00"},
        {1, true, CellKind::date_time, "1904-01-02 00:00:00"},
        {40000.25, true, CellKind::date_time, "2013-07-07 06:00:00"},
        {44644.9461155324, false, CellKind::date_time, "2022-03-24 22:42:24.382000"},
        {-1, false, CellKind::date_time, "1899-12-29 00:00:00"},
    };
    for (const auto& c : cases) {
        const auto text = serial_date_text(c.serial, c.date1904);
        ASSERT_TRUE(text) << c.serial;
        EXPECT_EQ(text->kind, c.kind) << c.serial;
        EXPECT_EQ(text->view(), c.text) << c.serial;
    }
}

// 1e7 days run past the year 9999, and -700000 days reach back before the year 1.
TEST(SerialDateTextTest, NothingOutsideTheCalendar) {
    EXPECT_FALSE(serial_date_text(1e7, false));
    EXPECT_FALSE(serial_date_text(-700000, false));
    EXPECT_FALSE(serial_date_text(NAN, false));
}

// Days round down and the clock part stays positive, so -0.25 is -1 day plus 18 hours.
TEST(DurationTextTest, ElapsedTimesReadAsDurations) {
    const std::pair<double, const char*> cases[] = {
        {0, "0:00:00"},
        {1, "1 day, 0:00:00"},
        {2.5, "2 days, 12:00:00"},
        {10.632060185185185, "10 days, 15:10:10"},
        {11.0 / 1440, "0:11:00"},
        {-0.25, "-1 day, 18:00:00"},
    };
    for (const auto& [days, text] : cases) {
        const auto duration = duration_text(days);
        ASSERT_TRUE(duration) << days;
        EXPECT_EQ(duration->view(), text) << days;
    }
}

// A zone offset is dropped, not applied: midnight at +02:00 stays midnight.
TEST(IsoDateTextTest, ReadsDatesTimesAndBoth) {
    const std::tuple<const char*, CellKind, const char*> cases[] = {
        {"2021-01-01", CellKind::date_time, "2021-01-01 00:00:00"},
        {"2021-01-01T10:10:10", CellKind::date_time, "2021-01-01 10:10:10"},
        {"2021-01-01T10:10:10.5Z", CellKind::date_time, "2021-01-01 10:10:10.500000"},
        {"1582-10-15T00:00:00+02:00", CellKind::date_time, "1582-10-15 00:00:00"},
        {"10:10:10", CellKind::time, "10:10:10"},
        {"08:30", CellKind::time, "08:30:00"},
    };
    for (const auto& [iso, kind, text] : cases) {
        const auto date = iso_date_text(iso);
        ASSERT_TRUE(date) << iso;
        EXPECT_EQ(date->kind, kind) << iso;
        EXPECT_EQ(date->view(), text) << iso;
    }
    for (const char* bad :
         {"", "invalid::date", "2021-02-30", "2021-1-1", "25:00", "2021-01-01T"}) {
        EXPECT_FALSE(iso_date_text(bad)) << bad;
    }
}

}  // namespace
}  // namespace sorvane::xlsx
