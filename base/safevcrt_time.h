// Clock and calendar helpers of the safe C runtime.
//
// Dates travel through the library as numbers YYYYMMDD, times of day as
// HHMMSS and instants as milliseconds since 1970-01-01 00:00:00 UTC. Local
// times use the system's local time zone; every function is reentrant.
#pragma once

#include <ctime>

#include "wintypes.h"

// Processor time used by the process, in whole seconds.
long GetClockSeconds();
long GetProcessorSeconds();
// The current time in milliseconds since 1970.
INT64 GetTimeMillis();
// Milliseconds on the monotonic clock, from an arbitrary start: what spans,
// time-outs and deadlines are measured on, so that setting the wall clock
// (by the user or a time service) neither ends nor stretches them.
INT64 GetTickMillis();
// Clears *lpTm and fills it with the local calendar fields of tInstant.
void LocalTimeOf(struct tm* lpTm, time_t tInstant);
// Today's local date as YYYYMMDD.
int TodayNumber();
// The local date of an instant as YYYYMMDD.
int DateNumberOf(time_t tInstant);
// The instant of a local date YYYYMMDD and time HHMMSS, with daylight saving
// time taken as not in force. Out-of-range fields are normalised (day 32 of
// January is 1 February).
time_t MakeTimeFromNumbers(int nDate, int nTime);
// "YYYY-MM-DD hh:mm:ss" of the local time.
LPSTR FormatDateTime(time_t tInstant, LPSTR lpBuffer, int nSize);
// "YYYY-MM-DD" of a date number.
LPSTR FormatDateNumber(int nDate, LPSTR lpBuffer, int nSize);
// "hh:mm:ss.mmm" of the local time; an instant of 0 gives "".
LPSTR FormatClockMillis(INT64 nMillis, LPSTR lpBuffer, int nSize);
// "YYYY-MM-DD/hh:mm:ss.mmm" of the local time.
LPSTR FormatDateTimeMillis(INT64 nMillis, LPSTR lpBuffer, int nSize);
