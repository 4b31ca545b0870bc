// figlet's lettering, reproduced from its manual, the FIGfont and control file rules and what
// figlet 2.2.5 prints: fonts and control files are read byte by byte as figlet reads them, with
// its quirks (a row is read as UTF-8 into a buffer that keeps what the row before left past the
// point where a byte is not UTF-8; a row longer than 255 bytes goes on as the next row), because
// its users' fonts letter the way figlet letters them.
#include "FigletLayout.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "BldEngine.h"
#include "TextUtil.h"
#include "ZipMcpt.h"

namespace lettering {

namespace {

constexpr int kEof = -1;
// figlet reads a font row into a buffer of this many bytes.
constexpr int kMaxLen = 255;

bool IsAsciiSpace(TFigletCode c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Eight bytes to eight cells.
inline void WidenEight(const unsigned char* p, char32_t* w) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    const __m128i words = _mm_unpacklo_epi8(bytes, zero);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(w), _mm_unpacklo_epi16(words, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(w + 4), _mm_unpackhi_epi16(words, zero));
#else
    for (int i = 0; i < 8; ++i) w[i] = p[i];
#endif
}

// One character of figlet's UTF-8 reader from p, before end, into out: the number of bytes it
// takes, 0 when they are not UTF-8 as that reader has it (forms of up to six bytes, the long
// forms but C0 and C1, no surrogates).
int DecodeSequence(const unsigned char* p, const unsigned char* end, char32_t& out) {
    const unsigned char lead = *p;
    if (lead == 0xC0 || lead == 0xC1 || lead == 0xF5 || lead == 0xFF) return 0;
    int n;
    char32_t value;
    if ((lead & 0xE0) == 0xC0) {
        n = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        n = 3;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        n = 4;
        value = lead & 0x07;
    } else if ((lead & 0xFC) == 0xF8) {
        n = 5;
        value = lead & 0x03;
    } else if ((lead & 0xFE) == 0xFC) {
        n = 6;
        value = lead & 0x01;
    } else {
        return 0;
    }
    if (end - p < n) return 0;
    for (int i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        value = (value << 6) | (p[i] & 0x3F);
    }
    if (value >= 0xD800 && value <= 0xDFFF) return 0;
    out = value;
    return n;
}

// A file read as figlet's zip-aware stdio reads it.
class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

    int Get() { return at_ < bytes_.size() ? static_cast<unsigned char>(bytes_[at_++]) : kEof; }
    // Only ever right after the Get that returned c.
    void Unget(int c) {
        if (c != kEof) --at_;
    }
    // Up to max bytes into line, a NUL after them, stopping after a line feed. A byte read when
    // the room is full is lost. False when the end of the file ended the reading.
    bool Gets(char* line, int max) {
        const size_t left = bytes_.size() - at_;
        if (left == 0) {
            line[0] = '\0';
            return false;
        }
        const char* from = bytes_.data() + at_;
        const size_t room = std::min(left, static_cast<size_t>(std::max(max, 0)));
        const void* lineFeed = std::memchr(from, '\n', room);
        const size_t count =
            lineFeed ? static_cast<size_t>(static_cast<const char*>(lineFeed) - from) + 1 : room;
        std::memcpy(line, from, count);
        line[count] = '\0';
        at_ += count;
        if (lineFeed) return true;
        if (count == left) return false;
        ++at_;  // the room is full: the byte read next is lost
        return true;
    }
    size_t Position() const { return at_; }
    void Seek(size_t at) { at_ = std::min(at, bytes_.size()); }
    // The row Gets(max) would take, converted as figlet converts a row up to its end (the line
    // feed, kept as figlet keeps it, or a NUL in it) in one pass over its bytes: the number of
    // cells before the first NUL among them. -1 when figlet's conversion could give something
    // else: a byte that is not UTF-8 before the row's end, or a row that fills figlet's buffer.
    // Without kCells the row is only passed over (0 for its number of cells).
    template <bool kCells>
    int DecodeRow(int max, char32_t* cells) {
        constexpr uint64_t kOnes = 0x0101010101010101ULL, kHigh = kOnes * 0x80;
        const size_t left = bytes_.size() - at_;
        const auto* const from = reinterpret_cast<const unsigned char*>(bytes_.data() + at_);
        const size_t room = std::min(left, static_cast<size_t>(std::max(max, 0)));
        const unsigned char* const end = from + room;
        const unsigned char* p = from;
        char32_t* w = cells;
        const char32_t* zero = nullptr;  // the first cell a long form of NUL made
        bool lineFeed = false, nul = false;
        while (p < end) {
            if constexpr (kCells) {
                // Eight bytes at a time, up to the first that is not ASCII, a line feed or a NUL
                // (the lowest byte the masks mark is exact). Eight cells are written whatever: the
                // row ahead has room for them.
                while (end - p >= 8) {
                    uint64_t x;
                    std::memcpy(&x, p, sizeof x);
                    const uint64_t lf = x ^ (kOnes * '\n');
                    const uint64_t special =
                        (x | ((x - kOnes) & ~x) | ((lf - kOnes) & ~lf)) & kHigh;
                    WidenEight(p, w);
                    if (special != 0) {
                        const int ascii = std::countr_zero(special) / 8;
                        p += ascii;
                        w += ascii;
                        break;
                    }
                    p += 8;
                    w += 8;
                }
            } else {
                p = SkipPlain(p, end);
            }
            if (p == end) break;
            const unsigned char b = *p;
            if (b < 0x80) {
                if (b == 0) {
                    nul = true;
                    break;
                }
                if constexpr (kCells) *w++ = b;
                ++p;
                if (b == '\n') {
                    lineFeed = true;
                    break;
                }
                continue;
            }
            if constexpr (!kCells) {
                const unsigned char* const past = SkipSequences(p, end);
                if (past != p) {
                    p = past;
                    continue;
                }
            }
            char32_t cell;
            const int n = DecodeSequence(p, end, cell);
            if (n == 0) {
                // Unless the file ends without a line feed: figlet's reading gives no row then.
                if (room == left && !std::memchr(p, '\n', static_cast<size_t>(end - p))) {
                    at_ = bytes_.size();
                    return 0;
                }
                return -1;
            }
            if constexpr (kCells) {
                *w = cell;
                if (cell == 0 && zero == nullptr) zero = w;
                ++w;
            }
            p += n;
        }
        const size_t content = static_cast<size_t>(p - from);
        if (nul) {
            const void* found = std::memchr(p, '\n', static_cast<size_t>(end - p));
            if (found) {
                p = static_cast<const unsigned char*>(found) + 1;
                lineFeed = true;
            } else {
                p = end;
            }
        }
        at_ += static_cast<size_t>(p - from);
        if (!lineFeed) {
            if (room == left) return 0;  // the end of the file: no row
            ++at_;                       // the room is full: the byte read next is lost
        }
        if (content >= static_cast<size_t>(max)) return -1;
        if constexpr (kCells) return static_cast<int>((zero ? zero : w) - cells);
        return 0;
    }
    void SkipToEol() {
        for (int c; (c = Get()) != kEof;) {
            if (c == '\n') return;
            if (c == '\r') {
                c = Get();
                if (c != '\n') Unget(c);
                return;
            }
        }
    }
    void SkipSpace() {
        int c;
        while ((c = Get()) != kEof && c < 0x80 && IsAsciiSpace(c)) {
        }
        Unget(c);
    }

    // Passes over up to count rows that DecodeRow would pass over as plain ASCII ended by a line
    // feed, sixteen bytes at a time, however many rows they hold: the number of rows passed. A row
    // that is not such is left for DecodeRow.
    int SkipPlainRows(int count, int max) {
        int rows = 0;
#if defined(__SSE2__)
        const auto* const data = reinterpret_cast<const unsigned char*>(bytes_.data());
        const size_t size = bytes_.size();
        const __m128i nul = _mm_setzero_si128(), lineFeed = _mm_set1_epi8('\n');
        size_t at = at_;
        for (size_t q = at_; rows < count && size - q >= 16 && q - at < static_cast<size_t>(max);
             q += 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + q));
            auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(x, nul), _mm_cmpeq_epi8(x, lineFeed)), x)));
            for (; mask != 0 && rows < count; mask &= mask - 1) {
                const size_t end = q + static_cast<size_t>(std::countr_zero(mask));
                if (data[end] != '\n' || end + 1 - at >= static_cast<size_t>(max)) {
                    at_ = at;
                    return rows;
                }
                at = end + 1;
                ++rows;
            }
        }
        at_ = at;
#else
        (void)count;
        (void)max;
#endif
        return rows;
    }

private:
    // Past the two- and three-byte characters from p on, before end, that are UTF-8 as figlet's
    // reader has it and cannot be a NUL written the long way; p when there are none. The rest is
    // left to DecodeSequence.
    static const unsigned char* SkipSequences(const unsigned char* p, const unsigned char* end) {
        while (p < end) {
            const unsigned char lead = *p;
            const auto follows = [&](int i) { return (p[i] & 0xC0) == 0x80; };
            if (lead >= 0xC2 && lead <= 0xDF) {
                if (end - p < 2 || !follows(1)) break;
                p += 2;
            } else if (lead >= 0xE1 && lead <= 0xEF && lead != 0xED) {
                if (end - p < 3 || !follows(1) || !follows(2)) break;
                p += 3;
            } else {
                break;
            }
        }
        return p;
    }

    // The first byte from p on, before end, that is not ASCII, a line feed or a NUL (end when
    // none is): sixteen bytes at a time while the file has them, whatever the row's end.
    const unsigned char* SkipPlain(const unsigned char* p, const unsigned char* end) const {
#if defined(__SSE2__)
        const auto* const fileEnd = reinterpret_cast<const unsigned char*>(bytes_.data()) +
                                    bytes_.size();
        const __m128i nul = _mm_setzero_si128(), lineFeed = _mm_set1_epi8('\n');
        while (p < end && fileEnd - p >= 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i marks =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, nul), _mm_cmpeq_epi8(x, lineFeed)), x);
            const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(marks));
            if (mask != 0) return std::min(p + std::countr_zero(mask), end);
            p += 16;
        }
#endif
        while (p < end && *p != 0 && *p != '\n' && *p < 0x80) ++p;
        return std::min(p, end);
    }

    std::string_view bytes_;
    size_t at_ = 0;
};

// One whole number as C's %d reads it: blanks, a sign, digits. False when there are no digits.
bool ScanNumber(const char*& p, long long& value) {
    const char* q = p;
    while (*q != '\0' && IsAsciiSpace(static_cast<unsigned char>(*q))) ++q;
    const bool negative = *q == '-';
    if (*q == '-' || *q == '+') ++q;
    if (*q < '0' || *q > '9') return false;
    long long n = 0;
    for (; *q >= '0' && *q <= '9'; ++q)
        if (n < 1'000'000'000'000LL) n = n * 10 + (*q - '0');
    value = negative ? -n : n;
    p = q;
    return true;
}

// A character's code as C's strtoll(line, &end, 0) reads it: blanks, a sign, 0x... hexadecimal,
// 0... octal or decimal, the largest or smallest value when past them, 0 for a "0x" with no
// hexadecimal digit after it. False when there is no number.
bool ReadCode(const char* line, long long& code) {
    const char* p = line;
    while (*p != '\0' && IsAsciiSpace(static_cast<unsigned char>(*p))) ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    const auto digit = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'z') return c - 'a' + 10;
        if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
        return 99;
    };
    int base = 10;
    if (*p == '0') {
        base = 8;
        if (p[1] == 'x' || p[1] == 'X') {
            if (digit(p[2]) >= 16) {
                code = 0;
                return true;
            }
            base = 16;
            p += 2;
        }
    }
    constexpr unsigned long long kMax = ~0ULL;
    unsigned long long value = 0;
    bool over = false;
    const char* const first = p;
    for (int d; (d = digit(*p)) < base; ++p) {
        if (value > (kMax - static_cast<unsigned>(d)) / static_cast<unsigned>(base))
            over = true;
        else
            value = value * static_cast<unsigned>(base) + static_cast<unsigned>(d);
    }
    if (p == first) return false;
    constexpr unsigned long long kLimit = 1ULL << 63;  // the size of the smallest value
    if (negative)
        code = over || value >= kLimit ? std::numeric_limits<long long>::min()
                                         : -static_cast<long long>(value);
    else
        code = over || value >= kLimit ? std::numeric_limits<long long>::max()
                                         : static_cast<long long>(value);
    return true;
}

int ClampInt(long long v) {
    return static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

// figlet's UTF-8 reader: converts the first `size` bytes of in (past its NUL too), writing each
// character to out as it goes, and stops at the first byte that is not UTF-8, leaving the rest of
// out as it was. Answers how many bytes it converted.
int Utf8ToWide(const char* in, int size, char32_t* out, int outSize) {
    const auto* const start = reinterpret_cast<const unsigned char*>(in);
    const unsigned char* p = start;
    const auto stop = [&] { return static_cast<int>(p - start); };
    const unsigned char* limit = p + size;
    char32_t* w = out;
    char32_t* const wlimit = out + outSize;
    for (int n = 1; p < limit; p += n) {
        // Eight ASCII bytes at a time: nearly every row of nearly every font is ASCII.
        while (limit - p >= 8 && wlimit - w >= 8) {
            uint64_t eight;
            std::memcpy(&eight, p, sizeof eight);
            if (eight & 0x8080808080808080ULL) break;
            WidenEight(p, w);
            p += 8;
            w += 8;
        }
        if (p >= limit) break;
        const unsigned char lead = *p;
        if (lead < 0x80) {
            if (w >= wlimit) return stop();
            *w++ = lead;
            n = 1;
            continue;
        }
        if (lead == 0xC0 || lead == 0xC1 || lead == 0xF5 || lead == 0xFF) return stop();
        char32_t high;
        if ((lead & 0xE0) == 0xC0) {
            n = 2;
            high = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            n = 3;
            high = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            n = 4;
            high = lead & 0x07;
        } else if ((lead & 0xFC) == 0xF8) {
            n = 5;
            high = lead & 0x03;
        } else if ((lead & 0xFE) == 0xFC) {
            n = 6;
            high = lead & 0x01;
        } else {
            return stop();
        }
        if (limit - p <= n - 1) return stop();
        for (int i = 1; i < n; ++i)
            if ((p[i] & 0xC0) != 0x80) return stop();
        if (w >= wlimit) return stop();
        char32_t value = 0;
        int bits = 0;
        for (int i = 1; i < n; ++i) {
            value |= static_cast<char32_t>(p[n - i] & 0x3F) << bits;
            bits += 6;
        }
        value |= high << bits;
        if (value >= 0xD800 && value <= 0xDFFF) return stop();
        *w++ = value;
    }
    return stop();
}

size_t WideLength(const char32_t* s, size_t room) {
    size_t n = 0;
    while (n < room && s[n] != 0) ++n;
    return n;
}

// A row's length less the blanks and the end marks at its end.
int TrimmedLength(const char32_t* cells, int length) {
    int k = length - 1;
    while (k >= 0 && cells[k] < 0x80 && IsAsciiSpace(cells[k])) --k;
    if (k >= 0) {
        const char32_t endMark = cells[k];
        while (k >= 0 && cells[k] == endMark) --k;
    }
    return k + 1;
}

// As figlet: a zipped file is the archive's first member, whatever its name. The bytes as they
// are when it is not one.
std::optional<std::string> Unzipped(const std::string& fileName, std::string_view bytes) {
    if (!bytes.starts_with("PK")) return std::nullopt;
    archive::TMiniZip zip;
    zip.SetArchiveName(fileName);
    const std::string member = zip.FirstEntryName();
    if (member.empty() || !zip.ExtractToMemory(member)) return std::nullopt;
    return zip.MemStream();
}

}  // namespace

// ---- The font's file ----

TFigletFile::TFigletFile(TFigletFile&& other) noexcept
    : map_(std::exchange(other.map_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      copy_(std::move(other.copy_)) {}

TFigletFile& TFigletFile::operator=(TFigletFile&& other) noexcept {
    if (this != &other) {
        Release();
        map_ = std::exchange(other.map_, nullptr);
        size_ = std::exchange(other.size_, 0);
        copy_ = std::move(other.copy_);
    }
    return *this;
}

TFigletFile::~TFigletFile() {
    Release();
}

void TFigletFile::Release() {
    if (map_ != nullptr) munmap(map_, size_);
    map_ = nullptr;
    size_ = 0;
    copy_.clear();
}

bool TFigletFile::Open(const std::string& fileName) {
    Release();
    const int fd = open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat status;
    bool read = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
                static_cast<uint64_t>(status.st_size) <= TBldEngine::MaxFontFileSize;
    const auto size = read ? static_cast<size_t>(status.st_size) : 0;
    if (read && size > 0) {
        // Mapped with its pages at once: one call instead of a fault for every few pages read.
        void* const map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (map != MAP_FAILED) {
            map_ = map;
            size_ = size;
        } else {
            copy_.resize(size);
            size_t done = 0;
            while (done < size) {
                const ssize_t n = ::read(fd, copy_.data() + done, size - done);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                done += static_cast<size_t>(n);
            }
            read = done == size;
        }
    }
    close(fd);
    if (!read) Release();
    return read;
}

std::optional<std::string> ReadFigletFile(const std::string& fileName) {
    TFigletFile file;
    if (!file.Open(fileName)) return std::nullopt;
    if (std::optional<std::string> member = Unzipped(fileName, file.Bytes())) return member;
    return std::string(file.Bytes());
}

// ---- The font ----

void TFigletFont::Clear() {
    cells_.clear();
    rows_.clear();
    glyphs_.clear();
    sources_.clear();
    byCode_.clear();
    std::fill(std::begin(byByte_), std::end(byByte_), -1);
}

void TFigletFont::BeginGlyph(TFigletCode code) {
    const int index = static_cast<int>(glyphs_.size());
    glyphs_.push_back({static_cast<uint32_t>(rows_.size()), 0});
    sources_.push_back(0);
    // The later of two characters with one code wins, as in figlet's list, newest first.
    if (code >= 0 && code < 256)
        byByte_[code] = index;
    else
        byCode_.emplace_back(code, index);
}

void TFigletFont::LeaveGlyph(TFigletCode code, uint32_t source) {
    BeginGlyph(code);
    glyphs_.back().FirstRow = kUnread;
    sources_.back() = source;
}

void TFigletFont::EndRow(TGlyph& glyph, size_t start) const {
    const char32_t* const cells = cells_.data() + start;
    const int length = static_cast<int>(cells_.size() - start);
    int first = 0;
    while (first < length && cells[first] == U' ') ++first;
    int last = first == length ? -1 : length - 1;
    while (last >= 0 && cells[last] == U' ') --last;
    if (rows_.size() == glyph.FirstRow) glyph.Width = length;
    rows_.push_back({static_cast<uint32_t>(start), length, first, last});
}

void TFigletFont::ReadGlyph(TGlyph& glyph, uint32_t source) const {
    ByteReader in(file_.Bytes());
    in.Seek(source);
    glyph.FirstRow = static_cast<uint32_t>(rows_.size());
    char32_t rowCells[kMaxLen + 1];
    for (int row = 0; row < height_; ++row) {
        // Never -1: reading the font found every row whole.
        const int length = std::max(in.DecodeRow<true>(kMaxLen, rowCells), 0);
        const size_t start = cells_.size();
        // Within the room made for the store: a row has no more cells than bytes.
        cells_.insert(cells_.end(), rowCells, rowCells + TrimmedLength(rowCells, length));
        EndRow(glyph, start);
    }
}

void TFigletFont::IndexCodes() {
    // Sorted by code, the last of the font's characters with a code kept. Most fonts list their
    // codes in order already.
    const auto byCodeOnly = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (!std::is_sorted(byCode_.begin(), byCode_.end(), byCodeOnly))
        std::stable_sort(byCode_.begin(), byCode_.end(), byCodeOnly);
    size_t kept = 0;
    for (size_t i = 0; i < byCode_.size(); ++i) {
        if (i + 1 < byCode_.size() && byCode_[i + 1].first == byCode_[i].first) continue;
        byCode_[kept++] = byCode_[i];
    }
    byCode_.resize(kept);
}

const TFigletFont::TGlyph& TFigletFont::Glyph(TFigletCode code) const {
    int index = -1;
    if (code >= 0 && code < 256) {
        index = byByte_[code];
    } else {
        const auto it = std::lower_bound(byCode_.begin(), byCode_.end(), code,
                                         [](const std::pair<TFigletCode, int>& entry,
                                            TFigletCode c) { return entry.first < c; });
        if (it != byCode_.end() && it->first == code) index = it->second;
    }
    if (index < 0) index = byByte_[0];
    TGlyph& glyph = glyphs_[static_cast<size_t>(index)];
    if (glyph.FirstRow == kUnread) ReadGlyph(glyph, sources_[static_cast<size_t>(index)]);
    return glyph;
}

bool TFigletFont::Read(std::string_view bytes, std::string& failure) {
    file_ = TFigletFile(std::string(bytes));
    return ReadFile(failure);
}

bool TFigletFont::ReadFile(std::string& failure) {
    // A row converted up to its end gives what figlet's conversion of its whole buffer gives, as
    // long as each row is UTF-8 up to its end and shorter than the buffer; a row that is not
    // brings back cells that earlier rows left past their ends, and the font is read again with
    // every buffer converted whole.
    bool wholeRows = false;
    bool read = ReadRows(failure, wholeRows);
    if (wholeRows) read = ReadRows(failure, wholeRows);
    IndexCodes();
    return read;
}

bool TFigletFont::ReadRows(std::string& failure, bool& wholeRows) {
    const bool converted = wholeRows;
    Clear();
    const std::string_view bytes = file_.Bytes();
    ByteReader in(bytes);
    char magic[5];
    for (int i = 0; i < 4; ++i) magic[i] = static_cast<char>(in.Get());
    magic[4] = '\0';
    char line[kMaxLen + 4] = {};
    if (!in.Gets(line, kMaxLen + 1)) line[0] = '\0';
    const size_t lineLength = std::strlen(line);
    if (lineLength > 0 && line[lineLength - 1] != '\n') in.SkipToEol();

    // The header as "%*c%c %d %*d %d %d %d %d %d" reads it after the signature's four bytes.
    int read = 0;
    long long values[7] = {};
    const char* p = line;
    if (*p != '\0' && *(p + 1) != '\0') {
        hardblank_ = static_cast<signed char>(p[1]);
        read = 1;
        p += 2;
        for (int field = 0; field < 7; ++field) {
            long long v = 0;
            if (!ScanNumber(p, v)) break;
            if (field == 1) continue;  // the baseline, which figlet skips
            values[field] = v;
            ++read;
        }
    }
    if ((std::strcmp(magic, "flf2") != 0 && std::strcmp(magic, "tlf2") != 0) || read < 5) {
        failure = "Not a FIGlet 2 font file";
        return false;
    }
    height_ = std::max(1, ClampInt(values[0]));
    const long long maxLength = values[2];
    if (maxLength > kMaxLen) {
        failure = "character is too wide";
        return false;
    }
    const int oldLayout = ClampInt(values[3]);
    const int commentLines = ClampInt(values[4]);
    rightToLeft_ = read >= 6 && values[5] != 0;
    if (read >= 7)
        layout_ = ClampInt(values[6]);
    else if (oldLayout == 0)
        layout_ = flKerning;
    else if (oldLayout < 0)
        layout_ = 0;
    else
        layout_ = (oldLayout & 31) | flSmushing;
    for (int i = 1; i <= commentLines; ++i) in.SkipToEol();

    // Rows converted up to their ends have no more cells than the file has bytes: the store is
    // made once, and is only ever filled within it. Converted whole, a row can have more, and the
    // store grows as it must while the font is read.
    cells_.reserve(bytes.size());
    rows_.reserve(static_cast<size_t>(height_) * (95 + std::size(FigGermanCodes) + 1));
    // figlet's two row buffers live on while the font is read: a row that is not UTF-8 from
    // some byte on keeps what the rows before left from there.
    char rowBytes[kMaxLen + 1] = {};
    char32_t rowCells[kMaxLen + 1] = {};
    // False when a row must be converted whole after all.
    const auto readGlyph = [&](TFigletCode code) {
        if (!converted) {
            // Only found here; its cells are made when it is asked for.
            LeaveGlyph(code, static_cast<uint32_t>(in.Position()));
            for (int row = in.SkipPlainRows(height_, kMaxLen); row < height_; ++row) {
                if (in.DecodeRow<false>(kMaxLen, nullptr) < 0) {
                    wholeRows = true;
                    return false;
                }
            }
            return true;
        }
        BeginGlyph(code);
        TGlyph& glyph = glyphs_.back();
        rowCells[0] = 0;
        for (int row = 0; row < height_; ++row) {
            const size_t start = cells_.size();
            if (!in.Gets(rowBytes, kMaxLen)) rowBytes[0] = '\0';
            Utf8ToWide(rowBytes, kMaxLen, rowCells, kMaxLen);
            const int length =
                TrimmedLength(rowCells, static_cast<int>(WideLength(rowCells, kMaxLen + 1)));
            rowCells[length] = 0;
            cells_.insert(cells_.end(), rowCells, rowCells + length);
            EndRow(glyph, start);
        }
        return true;
    };

    // The missing character, drawn for every code the font lacks unless it draws code 0.
    BeginGlyph(0);
    for (int row = 0; row < height_; ++row) EndRow(glyphs_.back(), cells_.size());
    for (TFigletCode code = ' '; code <= '~'; ++code)
        if (!readGlyph(code)) return false;
    for (TFigletCode code : FigGermanCodes)
        if (!readGlyph(code)) return false;
    while (in.Gets(line, kMaxLen + 1)) {
        long long code = 0;
        if (!ReadCode(line, code)) break;
        if (!readGlyph(code)) return false;
    }
    // Room for the rows of every character, made as they are asked for.
    if (!converted) rows_.reserve(glyphs_.size() * static_cast<size_t>(height_));
    return true;
}

bool TFigletFont::Load(const std::string& fileName, std::string& failure) {
    TFigletFile file;
    if (!file.Open(fileName)) {
        failure = "Unable to open font file";
        return false;
    }
    if (std::optional<std::string> member = Unzipped(fileName, file.Bytes()))
        file = TFigletFile(std::move(*member));
    const std::string_view bytes = file.Bytes();
    if (!bytes.starts_with("flf2") && !bytes.starts_with("tlf2"))
        return LoadOther(fileName, failure);
    file_ = std::move(file);
    return ReadFile(failure);
}

bool TFigletFont::LoadOther(const std::string& fileName, std::string& failure) {
    TBldEngine engine;
    if (!engine.LoadFontFile(fileName)) {
        failure = engine.LoadFailure();
        return false;
    }
    TakeFrom(engine);
    return true;
}

void TFigletFont::TakeFrom(const TBldEngine& engine) {
    Clear();
    const TFontValues& values = engine.FFontValues;
    height_ = std::max<int>(1, values.Height);
    hardblank_ = values.Hardblank < 0x80 ? static_cast<int>(values.Hardblank) : -1;
    if (values.FullLayout >= 0)
        layout_ = values.FullLayout & 255;
    else if (values.OldLayout == 0)
        layout_ = flKerning;
    else if (values.OldLayout < 0)
        layout_ = 0;
    else
        layout_ = (values.OldLayout & 31) | flSmushing;
    rightToLeft_ = values.PrintDirection == 1;
    BeginGlyph(0);
    for (int row = 0; row < height_; ++row) EndRow(glyphs_.back(), cells_.size());
    for (int slot = 0; slot < engine.CharCount(); ++slot) {
        const int32_t code = engine.CharCodeAt(slot);
        if (code < 0) continue;
        std::vector<std::u32string> rows = TBldEngine::SplitCharacterRows(engine.CharTextAt(slot));
        rows.resize(static_cast<size_t>(height_));
        size_t width = 0;
        for (const std::u32string& row : rows) width = std::max(width, row.size());
        BeginGlyph(code);
        TGlyph& glyph = glyphs_.back();
        for (const std::u32string& row : rows) {
            const size_t start = cells_.size();
            cells_.insert(cells_.end(), row.begin(), row.end());
            cells_.resize(start + width, U' ');
            EndRow(glyph, start);
        }
    }
    IndexCodes();
}

// ---- Control files ----

namespace {

// A number as a control file writes it: a sign, then 0x... hexadecimal, 0... octal or decimal.
TFigletCode ReadNumber(ByteReader& in) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    in.SkipSpace();
    int c = in.Get();
    TFigletCode sign = 1;
    if (c == '-')
        sign = -1;
    else
        in.Unget(c);
    int base = 10;
    c = in.Get();
    if (c == '0') {
        c = in.Get();
        if (c == 'x' || c == 'X') {
            base = 16;
        } else {
            base = 8;
            in.Unget(c);
        }
    } else {
        in.Unget(c);
    }
    TFigletCode value = 0;
    while ((c = in.Get()) != kEof) {
        const char upper = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        const char* digit = c == 0 ? nullptr : std::strchr(kDigits, upper);
        if (digit == nullptr || digit - kDigits >= base) {
            in.Unget(c);
            break;
        }
        // A number past any character code keeps its value, whatever more digits follow.
        if (value < (TFigletCode{1} << 40)) value = value * base + (digit - kDigits);
    }
    return value * sign;
}

// One character of a translation: itself, a backslash escape or a backslash and a number.
TFigletCode ReadCharacter(ByteReader& in) {
    const int c = in.Get();
    if (c == '\n' || c == '\r') {
        in.Unget(c);
        return 0;
    }
    if (c != '\\') return c;
    const int next = in.Get();
    switch (next) {
        case 'a':
            return 7;
        case 'b':
            return 8;
        case 'e':
            return 27;
        case 'f':
            return 12;
        case 'n':
            return 10;
        case 'r':
            return 13;
        case 't':
            return 9;
        case 'v':
            return 11;
        default:
            if (next == '-' || next == 'x' || (next >= '0' && next <= '9')) {
                in.Unget(next);
                return ReadNumber(in);
            }
            return next == kEof ? kEof : static_cast<signed char>(next);
    }
}

}  // namespace

void TFigletControl::Read(std::string_view bytes) {
    ByteReader in(bytes);
    commands_.push_back({});  // every file begins a group of its own
    // "g N 94 X" / "96X" / "94x94 X": the set G<N> holds (after 96 the very next byte names it).
    const auto setCharset = [&](int n) {
        in.SkipSpace();
        if (in.Get() != '9') return in.SkipToEol();
        int c = in.Get();
        if (c == '6') {
            Gn[n] = 65536LL * in.Get() + 0x80;
            GnDouble[n] = false;
            return in.SkipToEol();
        }
        if (c != '4') return in.SkipToEol();
        c = in.Get();
        if (c == 'x') {
            if (in.Get() != '9' || in.Get() != '4') return in.SkipToEol();
            in.SkipSpace();
            Gn[n] = 65536LL * in.Get();
            GnDouble[n] = true;
            return in.SkipToEol();
        }
        in.SkipSpace();
        Gn[n] = 65536LL * in.Get();
        GnDouble[n] = false;
        in.SkipToEol();
    };
    for (int command; (command = in.Get()) != kEof;) {
        switch (command) {
            case 't': {
                in.SkipSpace();
                const TFigletCode first = ReadCharacter(in);
                TFigletCode last = first;
                int dash = in.Get();
                if (dash == '-')
                    last = ReadCharacter(in);
                else
                    in.Unget(dash);
                in.SkipSpace();
                const TFigletCode offset = ReadCharacter(in) - first;
                dash = in.Get();
                if (dash == '-')
                    ReadCharacter(in);
                else
                    in.Unget(dash);
                commands_.push_back({true, first, last, offset});
                break;
            }
            case '0':
            case '1':
            case '2':
            case '3':
            case '4':
            case '5':
            case '6':
            case '7':
            case '8':
            case '9':
            case '-': {
                in.Unget(command);
                const TFigletCode from = ReadNumber(in);
                in.SkipSpace();
                const TFigletCode to = ReadNumber(in);
                commands_.push_back({true, from, from, to - from});
                break;
            }
            case 'f':
                commands_.push_back({});
                break;
            case 'b':
                InputMode = Mode::Dbcs;
                break;
            case 'u':
                InputMode = Mode::Utf8;
                break;
            case 'h':
                InputMode = Mode::Hz;
                break;
            case 'j':
                InputMode = Mode::ShiftJis;
                break;
            case 'g': {
                InputMode = Mode::Iso2022;
                in.SkipSpace();
                const int which = in.Get();
                if (which >= '0' && which <= '3') {
                    setCharset(which - '0');
                } else if (which == 'l' || which == 'L' || which == 'r' || which == 'R') {
                    in.SkipSpace();
                    // Only G0 to G3 exist: another digit leaves the choice as it was.
                    const int set = in.Get() - '0';
                    if (set >= 0 && set <= 3) (which == 'l' || which == 'L' ? Gl : Gr) = set;
                }
                break;
            }
            case '\r':
            case '\n':
                break;
            default:
                in.SkipToEol();
        }
    }
}

TFigletCode TFigletControl::Map(TFigletCode code) const {
    for (size_t i = 0; i < commands_.size();) {
        const TCommand& command = commands_[i];
        if (command.Translate && code >= command.Low && code <= command.High) {
            code += command.Offset;
            // The rest of the group is passed over, up to the next freeze.
            while (i < commands_.size() && commands_[i].Translate) ++i;
        } else {
            ++i;
        }
    }
    return code;
}

// ---- Input ----

TFigletInput::TFigletInput(std::string_view bytes, const TFigletControl& control)
    : bytes_(bytes), mode_(control.InputMode), gl_(control.Gl), gr_(control.Gr) {
    std::copy(std::begin(control.Gn), std::end(control.Gn), gn_);
    std::copy(std::begin(control.GnDouble), std::end(control.GnDouble), gnDouble_);
}

std::string TFigletInput::JoinWords(const std::vector<std::string>& words) {
    std::string bytes;
    for (size_t i = 0; i < words.size(); ++i) {
        bytes += words[i];
        if (i + 1 < words.size()) bytes += words[i].empty() ? '\n' : ' ';
    }
    return bytes;
}

int TFigletInput::Byte() {
    if (ended_ || at_ >= bytes_.size()) {
        ended_ = true;
        return kEof;
    }
    return static_cast<unsigned char>(bytes_[at_++]);
}

void TFigletInput::PutBack(TFigletCode code) {
    putBack_ = code;
    hasPutBack_ = true;
}

TFigletCode TFigletInput::Iso2022() {
    TFigletCode ch = Byte();
    if (ch == kEof) return ch;
    if (ch == 27) ch = Byte() + 0x100;
    if (ch == 0x100 + '$') ch = Byte() + 0x200;
    const auto shiftFor = [&](int set) {
        const int savedGl = gl_, savedGr = gr_;
        gl_ = gr_ = set;
        const TFigletCode next = Iso2022();
        gl_ = savedGl;
        gr_ = savedGr;
        return next;
    };
    const auto designate = [&](int n, bool is96, bool isDouble) {
        TFigletCode set = Byte();
        if (!isDouble && set == (is96 ? 'A' : 'B')) set = 0;
        gn_[n] = (set << 16) | (is96 ? 0x80 : 0);
        gnDouble_[n] = isDouble;
        return Iso2022();
    };
    switch (ch) {
        case 14:
            gl_ = 1;
            return Iso2022();
        case 15:
            gl_ = 0;
            return Iso2022();
        case 142:
        case 'N' + 0x100:
            return shiftFor(2);
        case 143:
        case 'O' + 0x100:
            return shiftFor(3);
        case 'n' + 0x100:
            gl_ = 2;
            return Iso2022();
        case 'o' + 0x100:
            gl_ = 3;
            return Iso2022();
        case '~' + 0x100:
            gr_ = 1;
            return Iso2022();
        case '}' + 0x100:
            gr_ = 2;
            return Iso2022();
        case '|' + 0x100:
            gr_ = 3;
            return Iso2022();
        case '(' + 0x100:
            return designate(0, false, false);
        case ')' + 0x100:
            return designate(1, false, false);
        case '*' + 0x100:
            return designate(2, false, false);
        case '+' + 0x100:
            return designate(3, false, false);
        case '-' + 0x100:
            return designate(1, true, false);
        case '.' + 0x100:
            return designate(2, true, false);
        case '/' + 0x100:
            return designate(3, true, false);
        case '(' + 0x200:
            return designate(0, false, true);
        case ')' + 0x200:
            return designate(1, false, true);
        case '*' + 0x200:
            return designate(2, false, true);
        case '+' + 0x200:
            return designate(3, false, true);
        default:
            if (ch & 0x200) {  // ESC $ F: a double-byte set into G0, the old way
                gn_[0] = (ch & ~0x200) << 16;
                gnDouble_[0] = true;
                return Iso2022();
            }
    }
    if (ch >= 0x21 && ch <= 0x7E) {
        if (gnDouble_[gl_]) return gn_[gl_] | (ch << 8) | Byte();
        return gn_[gl_] | ch;
    }
    if (ch >= 0xA0 && ch <= 0xFF) {
        if (gnDouble_[gr_]) return gn_[gr_] | (ch << 8) | Byte();
        return gn_[gr_] | (ch & ~0x80);
    }
    return ch;
}

TFigletCode TFigletInput::Next() {
    if (hasPutBack_) {
        hasPutBack_ = false;
        return putBack_;
    }
    TFigletCode ch;
    switch (mode_) {
        case TFigletControl::Mode::Iso2022:
            return Iso2022();
        case TFigletControl::Mode::Dbcs:
        case TFigletControl::Mode::ShiftJis:
            if ((ch = Byte()) == kEof) return ch;
            if ((ch >= 0x80 && ch <= 0x9F) || (ch >= 0xE0 && ch <= 0xEF)) ch = (ch << 8) + Byte();
            return ch;
        case TFigletControl::Mode::Utf8: {
            if ((ch = Byte()) == kEof) return ch;
            if (ch < 0x80) return ch;
            if (ch < 0xC0) return 0x80;  // a stray continuation byte
            int more;
            TFigletCode value;
            if (ch < 0xE0) {
                more = 1;
                value = ch & 0x1F;
            } else if (ch < 0xF0) {
                more = 2;
                value = ch & 0x0F;
            } else if (ch < 0xF8) {
                more = 3;
                value = ch & 0x07;
            } else if (ch < 0xFC) {
                more = 4;
                value = ch & 0x03;
            } else if (ch < 0xFE) {
                more = 5;
                value = ch & 0x01;
            } else {
                return 0x80;
            }
            // The following bytes are taken as continuation bytes without being checked.
            for (int i = 0; i < more; ++i) value = (value << 6) | (Byte() & 0x3F);
            return value;
        }
        case TFigletControl::Mode::Hz:
            if ((ch = Byte()) == kEof) return ch;
            if (hz_) {
                ch = (ch << 8) + Byte();
                if (ch == ('}' << 8) + '~') {
                    hz_ = false;
                    return Next();
                }
                return ch;
            }
            if (ch == '~') {
                ch = Byte();
                if (ch == '{') {
                    hz_ = true;
                    return Next();
                }
                if (ch == '~') return ch;
                return Next();
            }
            return ch;
    }
    return 0x80;
}

// ---- Layout ----

int FigletLayoutBits(int requested, int override, int fontLayout) {
    if (override == 0) return fontLayout;
    if (override == 2) return requested | fontLayout;
    return requested;
}

namespace {

bool InSet(const char* set, char32_t c) {
    // As figlet's strchr, which takes the code's low byte and finds a NUL at the set's end.
    return std::strchr(set, static_cast<char>(c & 0xFF)) != nullptr;
}

class FigletLines {
public:
    // Hands the output on in blocks of bytes to out, or, with rowsOut, line by line to it.
    FigletLines(const TFigletFont& font, const TFigletSettings& settings,
                const std::function<bool(std::string_view)>& out,
                const std::function<bool(std::u32string_view)>* rowsOut = nullptr)
        : font_(font),
          s_(settings),
          out_(out),
          rowsOut_(rowsOut),
          limit_(settings.Width - 1),
          inputLimit_(static_cast<size_t>(settings.Width) * 4 + 100),
          rows_(static_cast<size_t>(font.Height())) {
        // Rows grow as characters come: a wide output width costs nothing until it is used.
        for (Row& row : rows_) row.cells.assign(256, 0);
        current_ = &font_.Glyph(0);
        buffer_.resize(kBlock + 1024);
        // The rules' answers for pairs of ASCII cells, each worked out when it first comes up:
        // a short text needs a few of them.
        asciiPairs_.assign(128 * 128, kPairUnknown);
    }

    int LineLength() const { return lineLength_; }
    const std::vector<TFigletCode>& Input() const { return input_; }
    bool Failed() const { return failed_; }

    // Adds a character to the line, as far as the width lets it; false when it does not fit.
    bool AddChar(TFigletCode code) {
        current_ = &font_.Glyph(code);
        previousWidth_ = currentWidth_;
        currentWidth_ = current_->Width;
        const int amount = SmushAmount();
        if (lineLength_ + currentWidth_ - amount > limit_ || input_.size() + 1 > inputLimit_)
            return false;
        if (!s_.RightToLeft) {
            nulCell_ = nulCell_ || HasNulCell(code);
            if (code == ' ' && !input_.empty() && input_.back() != ' ')
                KeepWordEnd(amount);
            else if (wordEnd_.Count != 0)
                SaveBeforeWriting(amount);
        }
        if (s_.RightToLeft) {
            for (size_t r = 0; r < rows_.size(); ++r)
                PrependRow(rows_[r], font_.Cells(font_.Row(*current_, static_cast<int>(r))),
                           amount);
        } else if (!rows_.empty()) {
            const TFigletFont::TRow* glyph = &font_.Row(*current_, 0);
            for (size_t r = 0, height = rows_.size(); r < height; ++r)
                AppendRow(rows_[r], font_.Cells(glyph[r]), amount, glyph[r].FirstVisible,
                          glyph[r].LastVisible);
        }
        lineLength_ = rows_.empty() ? 0 : rows_[0].length;
        input_.push_back(code);
        return true;
    }

    // The character that did not fit in an empty line, printed alone.
    void PrintAlone() {
        for (int r = 0; r < font_.Height(); ++r) {
            const std::u32string_view row = font_.Cells(font_.Row(*current_, r));
            const int length = static_cast<int>(row.size());
            if (s_.RightToLeft && s_.Width > 1) {
                const int from = std::max(0, length - limit_);
                PutString(row.data() + from, length - from);
            } else {
                PutString(row.data(), length);
            }
        }
    }

    void PrintLine() {
        for (const Row& row : rows_) PutString(row.cells.data(), row.length);
        ClearLine();
    }

    void ClearLine() {
        for (Row& row : rows_) {
            row.cells[0] = 0;
            row.length = 0;
            row.lastVisible = -1;
        }
        lineLength_ = 0;
        input_.clear();
        irregular_ = false;
        nulCell_ = false;
        wordEnd_.Count = 0;
    }

    // Puts the line back as it stood after its first count characters, when the line kept that
    // state at a word's end (the blank after it was added since) and laying those characters out
    // again would come to the same: the line read nothing past a row's end nor cut a row before
    // that word ended, so that neither what earlier lines left in the rows nor the later
    // characters could change them.
    bool BackToWordEnd(size_t count) {
        if (wordEnd_.Count == 0 || wordEnd_.Count != count) return false;
        for (Row& row : rows_) {
            std::copy(row.kept.begin() + row.keptFrom, row.kept.begin() + row.keptLength,
                      row.cells.begin() + row.keptFrom);
            row.cells[static_cast<size_t>(row.keptLength)] = 0;
            row.length = row.keptLength;
            row.lastVisible = row.keptLastVisible;
        }
        lineLength_ = rows_.empty() ? 0 : rows_[0].length;
        input_.resize(count);
        current_ = wordEnd_.Glyph;
        currentWidth_ = wordEnd_.Width;
        wordEnd_.Count = 0;
        return true;
    }

    bool Flush() {
        if (!failed_ && used_ != 0 && !out_(std::string_view(buffer_.data(), used_)))
            failed_ = true;
        used_ = 0;
        return !failed_;
    }

private:
    static constexpr size_t kBlock = 1 << 16;

    // A row of the line as figlet's buffer holds it: the cells up to the first NUL are the row,
    // the ones after it are what earlier lines left, which a smushed cell past the end of a
    // shorter row of a ragged character can bring back.
    struct Row {
        std::vector<char32_t> cells;
        int length = 0;
        int lastVisible = -1;  // the last cell that is not a blank (-1: none)
        // At the kept word end: the row's length and last visible cell, and its cells from
        // keptFrom on as they stood, saved only once a later character is about to change them.
        int keptLength = 0;
        int keptLastVisible = -1;
        int keptFrom = 0;
        std::vector<char32_t> kept;
    };

    // Whether a row of the current character, the one of the code, has a NUL cell: worked out
    // once for each byte's character, every time for the others.
    bool HasNulCell(TFigletCode code) {
        const bool byByte = code >= 0 && code < 256;
        if (byByte && glyphNul_[static_cast<size_t>(code)] != kNulUnknown)
            return glyphNul_[static_cast<size_t>(code)] == kNulFound;
        bool found = false;
        for (int r = 0; r < font_.Height() && !found; ++r) {
            const std::u32string_view cells = font_.Cells(font_.Row(*current_, r));
            found = cells.find(U'\0') != std::u32string_view::npos;
        }
        if (byByte) glyphNul_[static_cast<size_t>(code)] = found ? kNulFound : kNulNone;
        return found;
    }

    // Keeps the line as it stands, at the end of a word that a blank is about to follow.
    void KeepWordEnd(int amount) {
        wordEnd_.Count = 0;
        if (irregular_) return;
        for (Row& row : rows_) {
            row.keptLength = row.length;
            row.keptLastVisible = row.lastVisible;
            row.keptFrom = row.length;
            if (row.kept.size() < static_cast<size_t>(row.length))
                row.kept.resize(static_cast<size_t>(row.length));
        }
        wordEnd_ = {input_.size(), current_, currentWidth_};
        SaveBeforeWriting(amount);
    }

    // Saves the cells of the kept word end that the character about to be appended with this
    // amount may write: from where its smushing begins, or each row's end, whichever is first.
    void SaveBeforeWriting(int amount) {
        const int smushedFrom = amount > 0 ? std::max(lineLength_ - amount, 0) : INT_MAX;
        for (Row& row : rows_) {
            const int from = std::min(smushedFrom, row.length);
            if (from >= row.keptFrom) continue;
            std::copy(row.cells.begin() + from, row.cells.begin() + row.keptFrom,
                      row.kept.begin() + from);
            row.keptFrom = from;
        }
    }

    char32_t Smush(char32_t left, char32_t right) const {
        if (left == U' ') return right;
        if (right == U' ') return left;
        if (previousWidth_ < 2 || currentWidth_ < 2) return 0;
        if (left < 128 && right < 128) {
            uint8_t& known = asciiPairs_[left * 128 + right];
            if (known == kPairUnknown)
                known = static_cast<uint8_t>(kPairKnown | Rules(left, right));
            return known & ~kPairKnown;
        }
        return Rules(left, right);
    }

    // The rules of the layout bits for two visible cells; out of line, so that Smush, whose
    // answers for ASCII are mostly known already, stays small enough to be inlined.
    [[gnu::noinline]] char32_t Rules(char32_t left, char32_t right) const {
        const int mode = s_.Layout;
        if ((mode & flSmushing) == 0) return 0;
        const auto hardblank = static_cast<char32_t>(font_.Hardblank());
        if ((mode & 63) == 0) {
            // Universal smushing: the visible cell wins, the later character's when both are.
            if (left == hardblank) return right;
            if (right == hardblank) return left;
            return s_.RightToLeft ? left : right;
        }
        if ((mode & flHardblank) && left == hardblank && right == hardblank) return left;
        if (left == hardblank || right == hardblank) return 0;
        if ((mode & flEqual) && left == right) return left;
        if (mode & flLowline) {
            if (left == U'_' && InSet("|/\\[]{}()<>", right)) return right;
            if (right == U'_' && InSet("|/\\[]{}()<>", left)) return left;
        }
        if (mode & flHierarchy) {
            static constexpr const char* kClasses[] = {"|", "/\\", "[]", "{}", "()", "<>"};
            static constexpr const char* kAbove[] = {"/\\[]{}()<>", "[]{}()<>", "{}()<>", "()<>",
                                                     "<>"};
            for (int c = 0; c < 5; ++c) {
                if (InSet(kClasses[c], left) && InSet(kAbove[c], right)) return right;
                if (InSet(kClasses[c], right) && InSet(kAbove[c], left)) return left;
            }
        }
        if (mode & flPair) {
            if ((left == U'[' && right == U']') || (right == U'[' && left == U']')) return U'|';
            if ((left == U'{' && right == U'}') || (right == U'{' && left == U'}')) return U'|';
            if ((left == U'(' && right == U')') || (right == U'(' && left == U')')) return U'|';
        }
        if (mode & flBigX) {
            if (left == U'/' && right == U'\\') return U'|';
            if (right == U'/' && left == U'\\') return U'Y';
            if (left == U'>' && right == U'<') return U'X';
        }
        return 0;
    }

    static char32_t CellAt(std::u32string_view s, int i) {
        return i >= 0 && i < static_cast<int>(s.size()) ? s[static_cast<size_t>(i)] : 0;
    }

    int SmushAmount() const {
        if ((s_.Layout & (flSmushing | flKerning)) == 0) return 0;
        if (!s_.RightToLeft) return SmushAmountLeftToRight();
        int most = currentWidth_;
        for (size_t r = 0; r < rows_.size(); ++r) {
            const Row& row = rows_[r];
            const TFigletFont::TRow& glyph = font_.Row(*current_, static_cast<int>(r));
            const std::u32string_view glyphRow = font_.Cells(glyph);
            const int glyphLength = glyph.Length;
            char32_t left, right;
            int amount;
            if (s_.RightToLeft) {
                most = std::min(most, glyphLength);
                const int glyphEnd = std::max(glyph.LastVisible, 0);
                left = CellAt(glyphRow, glyphEnd);
                int lineStart = 0;
                while (lineStart < row.length && row.cells[static_cast<size_t>(lineStart)] == U' ')
                    ++lineStart;
                right = row.cells[static_cast<size_t>(lineStart)];
                amount = lineStart + glyphLength - 1 - glyphEnd;
            } else {
                const int lineEnd = std::max(row.lastVisible, 0);
                left = row.cells[static_cast<size_t>(lineEnd)];
                const int glyphStart = glyph.FirstVisible;
                right = CellAt(glyphRow, glyphStart);
                amount = glyphStart + lineLength_ - 1 - lineEnd;
            }
            if (left == 0 || left == U' ')
                ++amount;
            else if (right != 0 && Smush(left, right) != 0)
                ++amount;
            most = std::min(most, amount);
        }
        return most;
    }

    // SmushAmount from left to right, the cell after a row's end looked up only when needed.
    int SmushAmountLeftToRight() const {
        int most = currentWidth_;
        if (rows_.empty()) return most;
        const TFigletFont::TRow* glyph = &font_.Row(*current_, 0);
        const Row* row = rows_.data();
        for (size_t r = 0, height = rows_.size(); r < height; ++r) {
            const int lineEnd = std::max(row[r].lastVisible, 0);
            const char32_t left = row[r].cells[static_cast<size_t>(lineEnd)];
            int amount = glyph[r].FirstVisible + lineLength_ - 1 - lineEnd;
            if (left == 0 || left == U' ') {
                ++amount;
            } else {
                const char32_t right = CellAt(font_.Cells(glyph[r]), glyph[r].FirstVisible);
                if (right != 0 && Smush(left, right) != 0) ++amount;
            }
            most = std::min(most, amount);
        }
        return most;
    }

    static void Grow(Row& row, size_t size) {
        if (row.cells.size() < size) row.cells.resize(size, 0);
    }

    // Writes one smushed cell into the row's buffer, keeping its length and last visible cell as
    // figlet's string functions would find them.
    void SetCell(Row& row, int column, char32_t value) {
        Grow(row, static_cast<size_t>(column) + 2);
        row.cells[static_cast<size_t>(column)] = value;
        if (column < row.length) {
            if (value == 0) {
                irregular_ = true;
                row.length = column;
                row.lastVisible = -1;
                for (int i = column - 1; i >= 0; --i)
                    if (row.cells[static_cast<size_t>(i)] != U' ') {
                        row.lastVisible = i;
                        break;
                    }
                return;
            }
        } else if (column == row.length && value != 0) {
            // The row's end was overwritten: it now runs to the next NUL left in the buffer.
            irregular_ = true;
            int end = column + 1;
            while (static_cast<size_t>(end) < row.cells.size() &&
                   row.cells[static_cast<size_t>(end)] != 0)
                ++end;
            Grow(row, static_cast<size_t>(end) + 2);
            for (int i = column + 1; i < end; ++i)
                if (row.cells[static_cast<size_t>(i)] != U' ') row.lastVisible = i;
            row.length = end;
        } else {
            return;
        }
        if (value != U' ' && column > row.lastVisible) row.lastVisible = column;
    }

    // A character's row is a few cells: copied in place rather than by a call.
    static void CopyCells(const char32_t* from, size_t count, char32_t* to) {
#if defined(__SSE2__)
        // Four cells at a time, the last four taken again where the count is not a multiple of
        // four (nothing past the count is read or written).
        if (count >= 4) {
            const auto copy4 = [&](size_t i) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
            };
            for (size_t i = 0; i + 4 <= count; i += 4) copy4(i);
            copy4(count - 4);
            return;
        }
#endif
        for (size_t i = 0; i < count; ++i) to[i] = from[i];
    }

    void AppendRow(Row& row, std::u32string_view glyphRow, int amount, int glyphFirst,
                   int glyphLast) {
        const int glyphLength = static_cast<int>(glyphRow.size());
        Grow(row, static_cast<size_t>(std::max(row.length, lineLength_) + glyphLength) + 2);
        // The character's blanks before its first visible cell leave the row's cells they meet
        // as they are, as long as those lie inside the row and none of them is a NUL.
        int k = nulCell_ ? 0 : std::min(amount, glyphFirst);
        if (k > 0 && std::max(lineLength_ - amount + k - 1, 0) >= row.length) k = 0;
        for (; k < amount; ++k) {
            const int column = std::max(lineLength_ - amount + k, 0);
            const char32_t right = k < glyphLength ? glyphRow[static_cast<size_t>(k)] : 0;
            char32_t& cell = row.cells[static_cast<size_t>(column)];
            if (column < row.length) {
                // A blank of the character leaves a cell of the row as it is, most of the time.
                if (right == U' ' && cell != 0) continue;
                const char32_t value = Smush(cell, right);
                if (value != 0) {
                    cell = value;
                    if (value != U' ' && column > row.lastVisible) row.lastVisible = column;
                    continue;
                }
                SetCell(row, column, value);
                continue;
            }
            if (column > row.length) irregular_ = true;  // smushed with what earlier lines left
            SetCell(row, column, Smush(cell, right));
        }
        // A row of a ragged character longer than the line's first row can make the amount
        // negative, where figlet copies from before the character's row: the row is copied whole.
        const int from = std::max(amount, 0);
        if (from >= glyphLength) return;
        const size_t start = static_cast<size_t>(row.length);
        const size_t count = static_cast<size_t>(glyphLength - from);
        Grow(row, start + count + 2);
        CopyCells(glyphRow.data() + from, count, row.cells.data() + start);
        row.cells[start + count] = 0;
        row.length = static_cast<int>(start + count);
        if (glyphLast >= from) row.lastVisible = static_cast<int>(start) + glyphLast - from;
    }

    void PrependRow(Row& row, std::u32string_view glyphRow, int amount) {
        std::u32string joined(glyphRow);
        for (int k = 0; k < amount; ++k) {
            const int at = currentWidth_ - amount + k;
            const char32_t lineCell = k < row.length ? row.cells[static_cast<size_t>(k)] : 0;
            if (at >= 0 && at < static_cast<int>(joined.size())) {
                joined[static_cast<size_t>(at)] = Smush(joined[static_cast<size_t>(at)], lineCell);
                if (joined[static_cast<size_t>(at)] == 0) joined.resize(static_cast<size_t>(at));
            }
        }
        const int from = std::max(amount, 0);  // as when appending
        if (from < row.length)
            joined.append(row.cells.begin() + from, row.cells.begin() + row.length);
        Grow(row, joined.size() + 2);
        std::copy(joined.begin(), joined.end(), row.cells.begin());
        row.cells[joined.size()] = 0;
        row.length = static_cast<int>(joined.size());
    }

    // One output line: cut to the width, justified, the hardblank printed as a blank.
    void PutString(const char32_t* cells, int length) {
        int indent = 0;
        if (s_.Width > 1) {
            length = std::min(length, s_.Width - 1);
            indent = FigletJustifyIndent(length, s_.Width, s_.Justify);
        }
        if (rowsOut_ != nullptr && PutCells(cells, length, indent)) return;
        // At most six bytes a cell, the indent and the line end.
        const size_t room =
            used_ + static_cast<size_t>(indent) + 6 * static_cast<size_t>(length) + 1;
        if (buffer_.size() < room) buffer_.resize(std::max(room, 2 * buffer_.size()));
        char* const begin = buffer_.data() + used_;
        char* p = std::fill_n(begin, indent, ' ');
        const int hardblank = font_.Hardblank();
        for (int i = 0; i < length; ++i) {
            const char32_t c = cells[i];
            if (c < 0x80) {
                *p++ = static_cast<int>(c) == hardblank ? ' ' : static_cast<char>(c);
            } else if (c < 0x800) {
                *p++ = static_cast<char>(0xC0 | (c >> 6));
                *p++ = static_cast<char>(0x80 | (c & 0x3F));
            } else if (c >= 0xD800 && c <= 0xDFFF) {
                // figlet's writer refuses a surrogate and prints nothing for it
            } else if (c < 0x10000) {
                *p++ = static_cast<char>(0xE0 | (c >> 12));
                *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                *p++ = static_cast<char>(0x80 | (c & 0x3F));
            } else if (c < 0x200000) {
                *p++ = static_cast<char>(0xF0 | (c >> 18));
                *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
                *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                *p++ = static_cast<char>(0x80 | (c & 0x3F));
            } else if (c < 0x4000000) {
                *p++ = static_cast<char>(0xF8 | (c >> 24));
                for (int shift = 18; shift >= 0; shift -= 6)
                    *p++ = static_cast<char>(0x80 | ((c >> shift) & 0x3F));
            } else {
                *p++ = static_cast<char>(0xFC | ((c >> 30) & 0x01));
                for (int shift = 24; shift >= 0; shift -= 6)
                    *p++ = static_cast<char>(0x80 | ((c >> shift) & 0x3F));
            }
        }
        *p++ = '\n';
        if (rowsOut_ != nullptr) {
            // A line that does not come back unchanged from its bytes, as the lines of the
            // written output would be read: each of its lines decoded from them.
            std::string_view bytes(begin, static_cast<size_t>(p - begin - 1));
            for (size_t nl; !failed_;) {
                nl = bytes.find('\n');
                const Text line = DecodeUtf8(bytes.substr(0, nl));
                if (!(*rowsOut_)(line)) failed_ = true;
                if (nl == std::string_view::npos) break;
                bytes.remove_prefix(nl + 1);
            }
            return;
        }
        used_ = static_cast<size_t>(p - buffer_.data());
        if (used_ >= kBlock) Flush();
    }

    // Hands the line on as its characters when its bytes would decode to the same, that is
    // without a surrogate, a code past U+10FFFF or a line feed among them; false otherwise.
    bool PutCells(const char32_t* cells, int length, int indent) {
        row_.resize(static_cast<size_t>(indent) + static_cast<size_t>(length));
        char32_t* p = std::fill_n(row_.data(), indent, U' ');
        // Only an ASCII hardblank is printed as a blank; another value matches no cell.
        const int hardblank = font_.Hardblank();
        const char32_t blankFor =
            hardblank >= 0 && hardblank < 0x80 ? static_cast<char32_t>(hardblank) : 0xFFFFFFFF;
        bool unlike = false;
        int i = 0;
#if defined(__SSE2__)
        // Four cells at a time; unsigned comparisons as signed ones with the top bit flipped.
        const __m128i top = _mm_set1_epi32(INT_MIN);
        const __m128i lineFeed = _mm_set1_epi32('\n');
        const __m128i surrogate = _mm_set1_epi32(0xD800);
        const __m128i surrogates = _mm_set1_epi32(INT_MIN + 0x800);
        const __m128i highest = _mm_set1_epi32(INT_MIN + 0x10FFFF);
        const __m128i blank = _mm_set1_epi32(' ');
        const __m128i hard = _mm_set1_epi32(static_cast<int>(blankFor));
        __m128i found = _mm_setzero_si128();
        for (; i + 4 <= length; i += 4) {
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + i));
            const __m128i flipped = _mm_xor_si128(c, top);
            found = _mm_or_si128(found, _mm_cmpeq_epi32(c, lineFeed));
            found = _mm_or_si128(
                found,
                _mm_cmplt_epi32(_mm_xor_si128(_mm_sub_epi32(c, surrogate), top), surrogates));
            found = _mm_or_si128(found, _mm_cmpgt_epi32(flipped, highest));
            const __m128i isHard = _mm_cmpeq_epi32(c, hard);
            const __m128i shown =
                _mm_or_si128(_mm_andnot_si128(isHard, c), _mm_and_si128(isHard, blank));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), shown);
        }
        unlike = _mm_movemask_epi8(found) != 0;
#endif
        for (; i < length; ++i) {
            const char32_t c = cells[i];
            unlike = unlike || c == U'\n' || (c >= 0xD800 && (c <= 0xDFFF || c > 0x10FFFF));
            p[i] = c == blankFor ? U' ' : c;
        }
        if (unlike) return false;
        if (!failed_ && !(*rowsOut_)(row_)) failed_ = true;
        return true;
    }

    const TFigletFont& font_;
    const TFigletSettings& s_;
    const std::function<bool(std::string_view)>& out_;
    // Where whole lines go as characters instead of bytes, when set.
    const std::function<bool(std::u32string_view)>* rowsOut_;
    const int limit_;
    const size_t inputLimit_;
    std::vector<Row> rows_;
    std::vector<TFigletCode> input_;
    int lineLength_ = 0;
    const TFigletFont::TGlyph* current_;
    int currentWidth_ = 0;
    int previousWidth_ = 0;
    // The output's bytes so far: the first used_ of the buffer, which is kept at its size.
    std::string buffer_;
    size_t used_ = 0;
    std::u32string row_;  // the line handed on as characters
    bool failed_ = false;
    // The line since it was last cleared read past a row's end or cut a row short: laying its
    // characters out again could come out otherwise, so no word end is kept.
    bool irregular_ = false;
    // A character with a NUL cell was added to the line since it was last cleared.
    bool nulCell_ = false;
    static constexpr uint8_t kNulUnknown = 0, kNulNone = 1, kNulFound = 2;
    uint8_t glyphNul_[256] = {};  // for the codes of a byte
    // The kept word end: the number of characters up to it (0: none), the last one's glyph and
    // width.
    struct WordEnd {
        size_t Count = 0;
        const TFigletFont::TGlyph* Glyph = nullptr;
        int Width = 0;
    } wordEnd_;
    // kPairKnown with the rules' answer (an ASCII cell, 0 for none), or kPairUnknown.
    static constexpr uint8_t kPairUnknown = 0, kPairKnown = 0x80;
    mutable std::vector<uint8_t> asciiPairs_;
};

}  // namespace

namespace {

bool LetterInto(FigletLines& lines, const TFigletSettings& settings,
                const TFigletControl& control, TFigletInput& input) {
    TFigletWordWrap<FigletLines> wrap(lines);
    bool lastWasLineEnd = false;
    for (TFigletCode c; (c = input.Next()) != TFigletInput::End && !lines.Failed();) {
        if (c == '\n' && settings.Paragraph && !lastWasLineEnd) {
            const TFigletCode next = input.Next();
            input.PutBack(next);
            c = IsAsciiSpace(next) ? '\n' : ' ';
        }
        lastWasLineEnd = IsAsciiSpace(c) && c != '\t' && c != ' ';
        if (settings.German) {
            if (c >= '[' && c <= ']')
                c = FigGermanCodes[c - '['];
            else if (c >= '{' && c <= '~')
                c = FigGermanCodes[c - '{' + 3];
        }
        c = control.Map(c);
        if (IsAsciiSpace(c)) c = (c == '\t' || c == ' ') ? ' ' : '\n';
        if ((c > 0 && c < ' ' && c != '\n') || c == 127) continue;

        wrap.Put(c);
    }
    wrap.Finish();
    return lines.Flush();
}

}  // namespace

bool FigletLetter(const TFigletFont& font, const TFigletSettings& settings,
                  const TFigletControl& control, TFigletInput& input,
                  const std::function<bool(std::string_view)>& out) {
    FigletLines lines(font, settings, out);
    return LetterInto(lines, settings, control, input);
}

bool FigletLetterLines(const TFigletFont& font, const TFigletSettings& settings,
                       const TFigletControl& control, TFigletInput& input,
                       const std::function<bool(std::u32string_view)>& out) {
    const std::function<bool(std::string_view)> noBytes = [](std::string_view) { return true; };
    FigletLines lines(font, settings, noBytes, &out);
    return LetterInto(lines, settings, control, input);
}

}  // namespace lettering
