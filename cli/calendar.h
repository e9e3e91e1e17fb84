#pragma once
// The year calendar on the command line: the library's calendar of a Gregorian
// year (vurizazo/calendar.h) as a Russian table, JSON or CSV.

#include <string>

#include "vurizazo/calendar.h"

namespace cli {

// The calendar as a Russian table with the two span lists under it.
void AppendCalendarText(std::string& out, int year, const vurizazo::Calendar& calendar);
// One indented JSON object: {"year", "days": [...], "months": [...], "halls": [...]}.
void AppendCalendarJson(std::string& out, int year, const vurizazo::Calendar& calendar);
// One CSV table: a row per day (kind "day", from = to = the date), then a row
// per month span and per hall span (kind "month", "hall").
void AppendCalendarCsv(std::string& out, const vurizazo::Calendar& calendar);

}  // namespace cli
