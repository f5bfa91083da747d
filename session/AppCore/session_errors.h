// The session layer's error numbers and their texts.
//
// Operations of the session layer return small error numbers (0 success).
// Each row of the table holds the number, a code that stays with the row and
// the text; the lookup uses the absolute value of a number as the row, and
// every number whose absolute value is above 20 gives row 4 ("no such
// error").
#pragma once

#include "gnu2win.h"

#define SESSION_ERROR_ROWS 21

// The text of an error number (GBK, as every text of the layer).
const char* GetErrorText(int nNumber);
// The code of an error number's row.
int GetErrorCode(int nNumber);
