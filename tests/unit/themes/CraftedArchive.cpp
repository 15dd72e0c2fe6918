/*
 * Writes a zip file through minizip, one entry after another, replacing what was at the path. An
 * entry with a declared size or trailing zeros is deflated here first and stored raw, which lets
 * the caller choose the size its headers carry. The others go through minizip's own compression,
 * the branch that also applies the password.
 */
#include "CraftedArchive.h"

#include <zip.h>
#include <iowin32.h>
#include <zlib.h>

#include <stdexcept>

namespace testing_support {

namespace {

// Raw deflate of data followed by zeroBytes zeros, with the CRC and size of the whole.
struct Deflated {
    std::string bytes;
    uLong crc = crc32(0, nullptr, 0);
    // Counts uncompressed bytes, so it differs from the length of bytes.
    uint64_t size = 0;
};

Deflated Deflate(const std::string& data, uint64_t zeroBytes) {
    Deflated out;
    z_stream stream{};
    // Negative window bits leave out the zlib header and trailer, as zip entries hold bare deflate
    // data.
    if (deflateInit2(&stream, 3, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    std::string zeros(1 << 20, '\0');
    std::string chunk(1 << 16, '\0');
    // The CRC runs over the input, not the output. A completely filled chunk may mean more output
    // is waiting, so deflate is called until it leaves room.
    auto feed = [&](const std::string& input, size_t length, int flush) {
        out.crc = crc32(out.crc, reinterpret_cast<const Bytef*>(input.data()), static_cast<uInt>(length));
        out.size += length;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
        stream.avail_in = static_cast<uInt>(length);
        do {
            stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
            stream.avail_out = static_cast<uInt>(chunk.size());
            deflate(&stream, flush);
            out.bytes.append(chunk.data(), chunk.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    };
    feed(data, data.size(), Z_NO_FLUSH);
    // Reuses one 1 MiB buffer, so 2.5 MiB of zeros take pieces of 1, 1 and 0.5 MiB.
    for (uint64_t left = zeroBytes; left > 0;) {
        size_t piece = static_cast<size_t>(std::min<uint64_t>(left, zeros.size()));
        feed(zeros, piece, Z_NO_FLUSH);
        left -= piece;
    }
    feed(std::string(), 0, Z_FINISH);
    deflateEnd(&stream);
    return out;
}

} // namespace

void WriteCraftedArchive(const std::wstring& path, const std::vector<CraftedEntry>& entries) {
    zlib_filefunc64_def files;
    fill_win32_filefunc64W(&files);
    zipFile archive = zipOpen2_64(path.c_str(), APPEND_STATUS_CREATE, nullptr, &files);
    if (!archive)
        throw std::runtime_error("zipOpen2_64");
    for (const CraftedEntry& entry : entries) {
        zip_fileinfo info{};
        int status;
        // Tests whether a size is present, not its value, so a claimed size of 0 comes here too.
        if (entry.declaredSize || entry.zeroBytes) {
            Deflated deflated = Deflate(entry.data, entry.zeroBytes);
            status = zipOpenNewFileInZip2(archive, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                          Z_DEFLATED, 3, 1);
            if (status == ZIP_OK)
                status = zipWriteInFileInZip(archive, deflated.bytes.data(),
                                             static_cast<unsigned>(deflated.bytes.size()));
            // A raw close takes size and CRC from the caller: "abc" plus 5 zeros gives 8 unless
            // declaredSize overrides it.
            if (status == ZIP_OK)
                status =
                    zipCloseFileInZipRaw64(archive, entry.declaredSize.value_or(deflated.size), deflated.crc);
        } else {
            // Zip encryption puts a check value from the CRC before the data, so it is computed up
            // front.
            uLong crc = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(entry.data.data()),
                              static_cast<uInt>(entry.data.size()));
            status = zipOpenNewFileInZip3(archive, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                          Z_DEFLATED, 3, 0, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, entry.password,
                                          crc);
            if (status == ZIP_OK)
                status =
                    zipWriteInFileInZip(archive, entry.data.data(), static_cast<unsigned>(entry.data.size()));
            if (status == ZIP_OK)
                status = zipCloseFileInZip(archive);
        }
        // The archive is closed before throwing to release the file handle.
        if (status != ZIP_OK) {
            zipClose(archive, nullptr);
            throw std::runtime_error("cannot write entry " + entry.name);
        }
    }
    if (zipClose(archive, nullptr) != ZIP_OK)
        throw std::runtime_error("zipClose");
}

} // namespace testing_support
