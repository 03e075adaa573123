#pragma once

// Packed little-endian reading and writing of the score records, driven by their
// field lists (visitFields in records.h).

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>
#include <vector>

#include "model/records.h"

namespace zelmor {

// Writes fields at a cursor into memory the caller has sized (packedSize tells how much).
class PointerWriter {
  public:
    explicit PointerWriter(std::uint8_t* at) : at_(at) {}

    template <class T>
    void operator()(const T& value) {
        if constexpr (std::is_integral_v<T>) {
            if constexpr (std::endian::native == std::endian::little) {
                std::memcpy(at_, &value, sizeof(T));
            } else {
                auto u = static_cast<std::make_unsigned_t<T>>(value);
                for (std::size_t i = 0; i < sizeof(T); ++i) at_[i] = static_cast<std::uint8_t>(u >> (8 * i));
            }
            at_ += sizeof(T);
        } else if constexpr (std::is_same_v<T, float>) {
            (*this)(std::bit_cast<std::uint32_t>(value));
        } else if constexpr (requires { value.bytes; }) {
            std::memcpy(at_, value.bytes.data(), value.bytes.size());
            at_ += value.bytes.size();
        } else if constexpr (requires { std::tuple_size<T>::value; }) {
            for (const auto& item : value) (*this)(item);
        } else {
            visitFields(*this, const_cast<T&>(value));
        }
    }

    std::uint8_t* position() const { return at_; }

  private:
    std::uint8_t* at_;
};

// Counts the packed bytes of a record without writing them.
class PackedSizer {
  public:
    template <class T>
    void operator()(const T& value) {
        if constexpr (std::is_integral_v<T> || std::is_same_v<T, float>) {
            size += sizeof(T);
        } else if constexpr (requires { value.bytes; }) {
            size += value.bytes.size();
        } else if constexpr (requires { std::tuple_size<T>::value; }) {
            for (const auto& item : value) (*this)(item);
        } else {
            visitFields(*this, const_cast<T&>(value));
        }
    }
    std::size_t size = 0;
};

template <class T>
std::size_t packedSize() {
    static const std::size_t n = [] {
        PackedSizer s;
        s(T{});
        return s.size;
    }();
    return n;
}

// Appends whole records to a byte vector.
class PackedWriter {
  public:
    explicit PackedWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    template <class T>
    void operator()(const T& value) {
        const std::size_t at = out_.size();
        out_.resize(at + packedSize<T>());
        PointerWriter(out_.data() + at)(value);
    }

  private:
    std::vector<std::uint8_t>& out_;
};

// Reads fields from a byte range; a read past the end leaves the field untouched and
// marks the reader failed, so callers check ok() once after a whole record.
class PackedReader {
  public:
    explicit PackedReader(std::span<const std::uint8_t> in) : in_(in) {}

    template <class T>
    void operator()(T& value) {
        if constexpr (std::is_integral_v<T>) {
            if (!take(sizeof(T))) return;
            if constexpr (std::endian::native == std::endian::little) {
                std::memcpy(&value, in_.data() + pos_, sizeof(T));
            } else {
                std::make_unsigned_t<T> u = 0;
                for (std::size_t i = 0; i < sizeof(T); ++i)
                    u |= static_cast<std::make_unsigned_t<T>>(
                        static_cast<std::make_unsigned_t<T>>(in_[pos_ + i]) << (8 * i));
                value = static_cast<T>(u);
            }
            pos_ += sizeof(T);
        } else if constexpr (std::is_same_v<T, float>) {
            std::uint32_t bits = 0;
            std::size_t before = pos_;
            (*this)(bits);
            if (pos_ != before) value = std::bit_cast<float>(bits);
        } else if constexpr (requires { value.bytes; }) {
            if (!take(value.bytes.size())) return;
            std::memcpy(value.bytes.data(), in_.data() + pos_, value.bytes.size());
            pos_ += value.bytes.size();
        } else if constexpr (requires { std::tuple_size<T>::value; }) {
            for (auto& item : value) (*this)(item);
        } else {
            visitFields(*this, value);
        }
    }

    bool ok() const { return ok_; }
    std::size_t position() const { return pos_; }
    void seek(std::size_t pos) { pos_ = pos; }

  private:
    bool take(std::size_t n) {
        if (!ok_ || pos_ + n > in_.size()) return ok_ = false;
        return true;
    }
    std::span<const std::uint8_t> in_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

template <class T>
std::vector<std::uint8_t> pack(const T& record) {
    std::vector<std::uint8_t> out(packedSize<T>());
    PointerWriter(out.data())(record);
    return out;
}

// Unpacks a whole record; false (and the record unchanged) when the bytes are short.
template <class T>
bool unpack(std::span<const std::uint8_t> bytes, T& record) {
    T tmp{};
    PackedReader r(bytes);
    r(tmp);
    if (!r.ok()) return false;
    record = tmp;
    return true;
}

}  // namespace zelmor
