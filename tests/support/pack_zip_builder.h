// Builds zip archives by hand for the configuration pack's tests: stored
// entries with chosen names, Unix modes (symbolic links, folders) and, for
// damaged archives, a wrong CRC.
#pragma once

#include <sys/stat.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

class PackZipBuilder {
public:
    // A regular file (mode 0644 made on Unix).
    PackZipBuilder& File(const std::string& name, const std::string& data) {
        return Entry(name, data, S_IFREG | 0644);
    }
    PackZipBuilder& Folder(const std::string& name) { return Entry(name, "", S_IFDIR | 0755); }
    // A symbolic link whose data is its target.
    PackZipBuilder& Link(const std::string& name, const std::string& target) {
        return Entry(name, target, S_IFLNK | 0777);
    }
    // A regular file of `size` zero bytes, deflated: a small entry that
    // unpacks to a large file.
    PackZipBuilder& Zeros(const std::string& name, uint64_t size) {
        z_stream z{};
        deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
        const std::string zeros(1 << 20, '\0');
        std::string packed;
        char chunk[1 << 16];
        uint32_t crc = uint32_t(crc32(0, nullptr, 0));
        for (uint64_t left = size;;) {
            const uInt n = uInt(left < zeros.size() ? left : zeros.size());
            crc = uint32_t(crc32(crc, reinterpret_cast<const Bytef*>(zeros.data()), n));
            left -= n;
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
            z.avail_in = n;
            const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
            int rc;
            do {
                z.next_out = reinterpret_cast<Bytef*>(chunk);
                z.avail_out = sizeof(chunk);
                rc = deflate(&z, flush);
                packed.append(chunk, sizeof(chunk) - z.avail_out);
            } while (z.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
            if (left == 0) break;
        }
        deflateEnd(&z);
        m_entries.push_back({name, packed, S_IFREG | 0644, crc, 8, size});
        return *this;
    }
    // The next entry's CRC is off by one.
    PackZipBuilder& BadCrc() {
        m_badCrc = true;
        return *this;
    }

    std::string Bytes() const {
        std::string out, central;
        for (const Item& e : m_entries) {
            const uint32_t offset = uint32_t(out.size());
            Local(out, e);
            Central(central, e, offset);
        }
        const uint32_t centralOffset = uint32_t(out.size());
        out += central;
        Put32(out, 0x06054b50);
        Put16(out, 0), Put16(out, 0);
        Put16(out, uint16_t(m_entries.size())), Put16(out, uint16_t(m_entries.size()));
        Put32(out, uint32_t(central.size()));
        Put32(out, centralOffset);
        Put16(out, 0);
        return out;
    }
    void WriteTo(const std::string& path) const {
        std::ofstream(path, std::ios::binary) << Bytes();
    }

private:
    struct Item {
        std::string name, data;  // data as stored
        uint32_t mode;
        uint32_t crc;
        uint16_t method = 0;    // 0 stored, 8 deflated
        uint64_t unpacked = 0;  // size unpacked (deflated entries)
        uint32_t Unpacked() const { return uint32_t(method == 0 ? data.size() : unpacked); }
    };
    PackZipBuilder& Entry(const std::string& name, const std::string& data, uint32_t mode) {
        uint32_t crc =
            uint32_t(crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size())));
        if (m_badCrc) crc ^= 1, m_badCrc = false;
        m_entries.push_back({name, data, mode, crc});
        return *this;
    }
    static void Put16(std::string& out, uint16_t v) { out += char(v & 0xff), out += char(v >> 8); }
    static void Put32(std::string& out, uint32_t v) {
        Put16(out, uint16_t(v & 0xffff)), Put16(out, uint16_t(v >> 16));
    }
    static void Local(std::string& out, const Item& e) {
        Put32(out, 0x04034b50);
        Put16(out, 20), Put16(out, 0), Put16(out, e.method);  // version, flags, method
        Put16(out, 0), Put16(out, 0x21);                      // time, date
        Put32(out, e.crc), Put32(out, uint32_t(e.data.size())), Put32(out, e.Unpacked());
        Put16(out, uint16_t(e.name.size())), Put16(out, 0);
        out += e.name;
        out += e.data;
    }
    static void Central(std::string& out, const Item& e, uint32_t offset) {
        Put32(out, 0x02014b50);
        Put16(out, 0x0314), Put16(out, 20);  // made by Unix, version needed
        Put16(out, 0), Put16(out, e.method), Put16(out, 0), Put16(out, 0x21);
        Put32(out, e.crc), Put32(out, uint32_t(e.data.size())), Put32(out, e.Unpacked());
        Put16(out, uint16_t(e.name.size())), Put16(out, 0), Put16(out, 0);
        Put16(out, 0), Put16(out, 0);
        Put32(out, e.mode << 16);
        Put32(out, offset);
        out += e.name;
    }

    std::vector<Item> m_entries;
    bool m_badCrc = false;
};
