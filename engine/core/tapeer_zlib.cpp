// zlib for packet bodies, with one deflate and one inflate stream per thread.
//
// zlib's compress and uncompress build and free a whole stream per call
// (some 270 KiB for deflate), which costs more than compressing a small
// body. A stream kept per thread and reset between bodies gives the same
// bytes: compress is deflateInit, deflate to the end and deflateEnd.
#include <string.h>
#include <zlib.h>

#include "tapeercodec.h"

namespace {

class CDeflater {
public:
    CDeflater() {
        memset(&m_z, 0, sizeof(m_z));
        m_bReady = deflateInit(&m_z, Z_DEFAULT_COMPRESSION) == Z_OK;
    }
    ~CDeflater() {
        if (m_bReady) deflateEnd(&m_z);
    }
    CDeflater(const CDeflater&) = delete;
    CDeflater& operator=(const CDeflater&) = delete;

    BOOL Compress(LPBYTE lpOut, DWORD* pcbOut, const BYTE* lpIn, DWORD cbIn) {
        if (!m_bReady || deflateReset(&m_z) != Z_OK) return FALSE;
        m_z.next_in = const_cast<Bytef*>(lpIn);
        m_z.avail_in = cbIn;
        m_z.next_out = lpOut;
        m_z.avail_out = *pcbOut;
        const int err = deflate(&m_z, Z_FINISH);
        if (err != Z_STREAM_END) return FALSE;
        *pcbOut = (DWORD)m_z.total_out;
        return TRUE;
    }

private:
    z_stream m_z;
    bool m_bReady;
};

class CInflater {
public:
    CInflater() {
        memset(&m_z, 0, sizeof(m_z));
        m_bReady = inflateInit(&m_z) == Z_OK;
    }
    ~CInflater() {
        if (m_bReady) inflateEnd(&m_z);
    }
    CInflater(const CInflater&) = delete;
    CInflater& operator=(const CInflater&) = delete;

    BOOL Uncompress(LPBYTE lpOut, DWORD cbOut, const BYTE* lpIn, DWORD cbIn) {
        if (!m_bReady || inflateReset(&m_z) != Z_OK) return FALSE;
        Bytef bDummy = 0;
        m_z.next_in = const_cast<Bytef*>(lpIn);
        m_z.avail_in = cbIn;
        // An empty output still needs somewhere to point: a stream that
        // wants to write into it fails for want of room.
        m_z.next_out = cbOut != 0 ? lpOut : &bDummy;
        m_z.avail_out = cbOut;
        const int err = inflate(&m_z, Z_FINISH);
        return err == Z_STREAM_END && m_z.total_out == cbOut;
    }

private:
    z_stream m_z;
    bool m_bReady;
};

}  // namespace

BOOL TAZlibCompress(LPBYTE lpOut, DWORD* pcbOut, const BYTE* lpIn, DWORD cbIn) {
    thread_local CDeflater s_deflater;
    return lpOut != NULL && pcbOut != NULL && s_deflater.Compress(lpOut, pcbOut, lpIn, cbIn);
}

BOOL TAZlibUncompress(LPBYTE lpOut, DWORD cbOut, const BYTE* lpIn, DWORD cbIn) {
    thread_local CInflater s_inflater;
    return lpIn != NULL && s_inflater.Uncompress(lpOut, cbOut, lpIn, cbIn);
}
