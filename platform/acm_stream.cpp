/*
 * Drives one conversion stream of the codec manager. CreateStream opens the chosen driver and a
 * stream between two packed wave formats. AddStreamHeader prepares headers over the caller's
 * buffers, ConvertData runs them, and CloseStream resets the stream, unprepares the headers and
 * closes the stream and driver. The handles and header list are shared by every method, so
 * CreateStream must come first and CloseStream last.
 */
#include "platform/acm_stream.h"

namespace zelmor {

namespace {

bool readFormat(const std::vector<std::uint8_t>& bytes, WaveFormat& out) {
    return WaveFormat::fromBytes(bytes.data(), bytes.size(), out);
}

}  // namespace

void clsACM::CloseStream() {
    codecs_->streamReset(StreamHandle);
    for (int i = 0; i < HeaderCount && i < static_cast<int>(Headers.size()); ++i) {
        StreamHeaderEntry& e = Headers[i];
        // ConvertData overwrites cbSrcLength on each call, so the prepared lengths are put back
        // before unpreparing.
        e.Header.cbSrcLength = e.PreparedSourceLength;
        e.Header.cbDstLength = e.PreparedTargetLength;
        codecs_->streamUnprepareHeader(StreamHandle, e.Header);
    }
    HeaderCount = 0;
    codecs_->streamClose(StreamHandle);
    if (DriverHandle != 0) codecs_->driverClose(DriverHandle);
}

bool clsACM::CreateStream(std::uint32_t haid, const std::vector<std::uint8_t>& WFXIn,
                          const std::vector<std::uint8_t>& WFXOut, std::uint32_t options) {
    std::uint32_t driver = 0;
    if (haid != 0 && codecs_->driverOpen(haid, driver) != kCodecOk) return false;
    WaveFormat in, out;
    std::uint32_t stream = 0;
    if (!readFormat(WFXIn, in) || !readFormat(WFXOut, out) ||
        codecs_->streamOpen(driver, in, out, options, stream) != kCodecOk) {
        // The driver opened above is closed when either format fails to parse or the stream will
        // not open, so a false result leaves the members unchanged.
        codecs_->driverClose(driver);
        return false;
    }
    DriverId = haid;
    DriverHandle = driver;
    StreamHandle = stream;
    return true;
}

std::uint32_t clsACM::StreamOutputSize(std::uint32_t InpLen) {
    std::uint32_t size = 0;
    return codecs_->streamSize(StreamHandle, InpLen, size) == kCodecOk ? size : 0;
}

std::int32_t clsACM::AddStreamHeader(std::uint8_t* pInput, std::uint32_t InpLen, std::uint8_t* pOutput,
                                     std::uint32_t OutLen) {
    // The index must fit ConvertData's int16 header parameter.
    if (HeaderCount == INT16_MAX) return -1;
    StreamHeaderEntry entry;
    entry.Header.cbStruct = kStreamHeaderSize;
    entry.Header.pbSrc = pInput;
    entry.Header.cbSrcLength = InpLen;
    entry.Header.pbDst = pOutput;
    entry.Header.cbDstLength = OutLen;
    entry.PreparedSourceLength = InpLen;
    entry.PreparedTargetLength = OutLen;
    Headers.resize(HeaderCount + 1);
    Headers[HeaderCount] = entry;
    // On a failed prepare the slot stays in Headers but HeaderCount does not advance, so the next
    // add overwrites it.
    if (codecs_->streamPrepareHeader(StreamHandle, Headers[HeaderCount].Header) != kCodecOk) return -1;
    return HeaderCount++;
}

std::int32_t clsACM::ConvertData(std::int16_t streamheader, std::vector<std::uint8_t>& btOut,
                                 std::int32_t InLen, bool IsLastConv, std::int32_t& usedlen) {
    if (streamheader < 0 || streamheader >= HeaderCount) return -1;
    StreamHeaderEntry& e = Headers[streamheader];
    CodecStreamHeader& h = e.Header;
    // InLen 0 or below converts the whole prepared length; InLen 4096 converts 4096 bytes.
    h.cbSrcLength = InLen >= 1 ? static_cast<std::uint32_t>(InLen) : e.PreparedSourceLength;
    if (codecs_->streamConvert(StreamHandle, h, kStreamConvertBlockAlign) != kCodecOk) return -1;
    usedlen = static_cast<std::int32_t>(h.cbSrcLengthUsed);
    // The bytes are copied now because the end pass writes into the same target buffer.
    std::vector<std::uint8_t> out(h.pbDst, h.pbDst + h.cbDstLengthUsed);
    if (IsLastConv) {
        h.cbSrcLength = 0;
        if (codecs_->streamConvert(StreamHandle, h, kStreamConvertEnd) == kCodecOk)
            out.insert(out.end(), h.pbDst, h.pbDst + h.cbDstLengthUsed);
    }
    // With no output, btOut keeps its previous contents.
    if (out.empty()) return 0;
    btOut = std::move(out);
    return 1;
}

}  // namespace zelmor
