// The byte sequence on arbitrary bytes: the input is read as a packet with
// every kind of read, and its bytes also drive a writer with counts taken
// from the input, so bounds meet wire-sized numbers.
#include <cstdint>
#include <cstring>
#include <vector>

#include "sequence.h"

namespace {

DWORD TakeCount(const uint8_t*& p, const uint8_t* end) {
    DWORD n = 0;
    for (int i = 0; i < 4 && p < end; ++i) n = (n << 8) | *p++;
    return n;
}

void ReadAsPacket(const uint8_t* data, size_t size) {
    std::vector<BYTE> copy(data, data + size);
    CSequence r(copy.data(), static_cast<DWORD>(copy.size()), static_cast<DWORD>(copy.size()));
    for (int step = 0; step < 64 && r.GetPosition() < r.GetLength(); ++step) {
        BYTE op = 0;
        if (!r.Read(&op, 1)) break;
        switch (op % 6) {
            case 0: {
                char out[16];
                r.ReadString(out, 1 + op % sizeof(out));
                break;
            }
            case 1: {
                const char* s;
                if (r.ReadStringPtr(&s)) (void)strlen(s);
                break;
            }
            case 2: {
                CSequence sub;
                if (r.ReadBlock(sub)) {
                    BYTE b[8];
                    while (sub.Read(b, sizeof(b))) {
                    }
                }
                break;
            }
            case 3: {
                const BYTE* p;
                DWORD n;
                if (r.ReadBlockPtr(&p, &n) && n > 0) (void)p[n - 1];
                break;
            }
            case 4: {
                DWORD v;
                r.Read(&v, sizeof(v));
                break;
            }
            default: {
                BYTE b[300];
                r.Read(b, op);
                break;
            }
        }
    }
}

void DriveWriter(const uint8_t* data, size_t size) {
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    std::vector<BYTE> buffer(1 + (size % 512));
    std::vector<BYTE> source(70000, 0x5A);
    CSequence w(buffer.data(), static_cast<DWORD>(buffer.size()), 0);
    DWORD block = 0xFFFFFFFF;
    while (p < end) {
        const BYTE op = *p++;
        DWORD n = TakeCount(p, end);
        if ((op & 0x80) == 0) n %= source.size();  // sometimes a real count, sometimes a wild one
        switch (op % 6) {
            case 0:
                w.Write(source.data(), n < source.size() ? n : 0);
                break;
            case 1:
                w.Skip(n);
                break;
            case 2:
                block = w.BeginBlock();
                break;
            case 3:
                w.EndBlock((op & 0x40) != 0 ? n : block);
                break;
            case 4:
                w.WriteBlock(source.data(), n < source.size() ? n : 0);
                break;
            default:
                w.WriteString("text");
                break;
        }
        if (w.GetPosition() > w.GetCapacity() || w.GetLength() > w.GetCapacity()) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReadAsPacket(data, size);
    DriveWriter(data, size);
    return 0;
}
