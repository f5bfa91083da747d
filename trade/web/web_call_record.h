// The record of one call from a trade web page to native code.
//
// A page's trade request carries one of these as the call-back parameter of
// the request it causes; when the answer comes, the record says which page
// function, frame and function number the answer belongs to. It lives in
// memory only, from the page's call until the answer has been handed back.
#pragma once

#include <cstdint>
#include <string>

namespace trade {

struct WebCallRecord {
    int16_t nwebindex = 0;        // index of the web page that called
    int32_t ncallbackid = 0;      // call-back id the page gave
    int32_t nfuncid = 0;          // trade function of the request; the answer is formatted for it
    int32_t nfmid = 0;            // carried
    std::string strcallbackfunc;  // the page's script function that receives the answer
    std::string strfmid;          // frame id the page gave, handed back with the answer
    std::string strfuncids;       // function-id text the page gave, handed back with the answer
    std::string strfuncid;        // carried
};

}  // namespace trade
