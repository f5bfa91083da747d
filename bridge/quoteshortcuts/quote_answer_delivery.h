// How the answer of a quote shortcut reaches its screen: the call path keeps
// a record naming the parser of the request's kind, with the screen's own
// record as its parameter. When the answer arrives the parser puts the
// parsed structure in the answer dictionary in place of the bytes and calls
// the screen's record.
//
// An answer without bytes reaches the screen unchanged (a symbol search with
// an empty array). An answer that does not hold what it announces reaches
// it the same way, without "KEY_DATA" (a symbol search with an empty array),
// never with part of a structure; a warning is logged.
#pragma once

#include "object/object.h"
#include "session_call_param.h"

enum class QuoteAnswerKind { kCombHQ, kXGSG2, kHQInfo, kFindSymbol };

// The record the call path keeps for a shortcut request of the kind whose
// answer goes to screen.
SessionCallParamRef QuoteAnswerCallBack(QuoteAnswerKind kind, const SessionCallParamRef& screen);

// The screen's record as the parameter of a parser operation.
platform::Value ScreenCallBackParam(const SessionCallParamRef& screen);

// Parses the answer dictionary's "KEY_DATA" as the kind says and calls the
// screen's record carried by option; nothing is called when option carries
// none.
void DeliverQuoteAnswer(QuoteAnswerKind kind, const platform::Value& answer,
                        const platform::Value& option);
