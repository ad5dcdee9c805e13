#include "exchange/hpgl_reader.h"

#include <charconv>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "base/appender.h"
#include "base/streams.h"
#include "exchange/import_list.h"

namespace kvd::dxf {

namespace {

constexpr std::size_t kMinimumFileSize = 10;
constexpr std::size_t kMaxTokenLength = 64;
constexpr char kEtx = 0x03;
constexpr char kEsc = 0x1B;

bool IsNumberChar(char c) { return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// A number of the file; text that is no number counts as 0.
double NumberOf(const std::string& token) {
    const char* first = token.data();
    const char* last = first + token.size();
    if (first != last && *first == '+') ++first;
    double v = 0;
    auto [end, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || end != last || !std::isfinite(v)) return 0;
    return v;
}

// The machine reads one character at a time. Two letters make a command;
// numbers between commands are its parameters. Six commands draw (PU, PD,
// PA, CI, AA) or scale (SC), and the rectangle outlines EA and ER that
// plotting libraries write for boxes; every other command is passed over
// with its parameters, and LB's text and quoted strings are passed over whole so
// that letters in them are not taken as commands.
class HpglMachine {
public:
    void Feed(const std::uint8_t* data, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) Step(static_cast<char>(data[i]));
    }
    void Finish() {
        CompleteToken();
        EndCommand();
    }

private:
    enum class Command { None, PU, PD, PA, AA, CI, SC, EA, ER };

    void Step(char c) {
        if (inLabel_) {
            if (c == labelTerminator_) inLabel_ = false;
            return;
        }
        if (terminatorNext_) {  // DT: the character right after it ends labels; "DT;" restores ETX
            terminatorNext_ = false;
            labelTerminator_ = c == ';' ? kEtx : c;
            return;
        }
        if (inQuote_) {
            if (c == '"') inQuote_ = false;
            return;
        }
        if (IsNumberChar(c)) {
            if (token_.size() < kMaxTokenLength) token_ += c;
            else tokenTooLong_ = true;
            firstLetter_ = 0;
            return;
        }
        CompleteToken();
        if (IsLetter(c)) {
            if (firstLetter_) {
                const char a = firstLetter_;
                firstLetter_ = 0;
                StartCommand(a, Upper(c));
            } else {
                firstLetter_ = Upper(c);
            }
            return;
        }
        firstLetter_ = 0;
        if (c == '"' && command_ == Command::None) inQuote_ = true;
        if (c == kEsc) {
            // A device-control sequence ("ESC.(", "ESC%-12345X") ends the command before it.
            EndCommand();
            command_ = Command::None;
            paramIndex_ = 0;
        }
    }

    void CompleteToken() {
        if (token_.empty()) return;
        const double v = tokenTooLong_ ? 0.0 : NumberOf(token_);
        token_.clear();
        tokenTooLong_ = false;
        Parameter(v);
    }

    void StartCommand(char a, char b) {
        EndCommand();
        paramIndex_ = 0;
        command_ = Command::None;
        const int m = (a << 8) | b;
        switch (m) {
            case ('P' << 8) | 'U': command_ = Command::PU; penDown_ = false; break;
            case ('P' << 8) | 'D': command_ = Command::PD; penDown_ = true; break;
            case ('P' << 8) | 'A': command_ = Command::PA; break;
            case ('A' << 8) | 'A': command_ = Command::AA; break;
            case ('C' << 8) | 'I': command_ = Command::CI; break;
            case ('S' << 8) | 'C': command_ = Command::SC; break;
            case ('E' << 8) | 'A': command_ = Command::EA; break;
            case ('E' << 8) | 'R': command_ = Command::ER; break;
            case ('L' << 8) | 'B': inLabel_ = true; break;
            case ('D' << 8) | 'T': terminatorNext_ = true; break;
            case ('I' << 8) | 'N':  // initialise: pen up, no scaling, ETX ends labels
                penDown_ = false;
                factor_ = 1.0;
                labelTerminator_ = kEtx;
                break;
            default: break;
        }
    }

    // SC without a range switches scaling off.
    void EndCommand() {
        if (command_ == Command::SC && paramIndex_ == 0) factor_ = 1.0;
    }

    void Parameter(double v) {
        switch (command_) {
            case Command::PU:
            case Command::PD:
            case Command::PA:
                param_[paramIndex_++] = v * factor_;
                if (paramIndex_ == 2) {
                    paramIndex_ = 0;
                    const bool draw = command_ == Command::PD || (command_ == Command::PA && penDown_);
                    if (draw) LineTo(param_[0], param_[1]);
                    else MoveTo(param_[0], param_[1]);
                }
                break;
            case Command::CI:
                // The radius; a chord angle after it is read and ignored.
                if (paramIndex_++ == 0) Circle(v * factor_);
                break;
            case Command::AA:
                if (paramIndex_ < 2) param_[paramIndex_] = v * factor_;
                else if (paramIndex_ == 2) Arc(param_[0], param_[1], v);  // sweep in degrees, not scaled
                ++paramIndex_;  // a fourth value, the chord angle, is ignored
                break;
            case Command::SC:
                if (paramIndex_ < 4) param_[paramIndex_] = v * factor_;
                if (++paramIndex_ == 4) Scale(param_[0], param_[1], param_[2], param_[3]);
                break;
            case Command::EA:
            case Command::ER:
                if (paramIndex_ < 2) param_[paramIndex_] = v * factor_;
                if (++paramIndex_ == 2) {
                    if (command_ == Command::EA) Rectangle(param_[0], param_[1]);
                    else Rectangle(penX_ + param_[0], penY_ + param_[1]);
                }
                break;
            case Command::None:
                break;
        }
    }

    // The outline of a rectangle from the pen to the opposite corner, as a
    // closed contour; the pen stays where it is.
    void Rectangle(double x, double y) {
        if (x == penX_ || y == penY_) return;
        AddElement(ecStart, penX_, penY_, 0, 0, 0, 0, 0);
        AddElement(ecLine, x, penY_, 0, 0, 0, 0, 0);
        AddElement(ecLine, x, y, 0, 0, 0, 0, 0);
        AddElement(ecLine, penX_, y, 0, 0, 0, 0, 0);
        AddElement(ecLine, penX_, penY_, 0, 0, 0, 0, 0);
        open_ = false;  // a line after it starts a contour of its own
    }

    void MoveTo(double x, double y) {
        penX_ = x;
        penY_ = y;
    }

    // A drawing command continues the contour that ends at the pen, or
    // starts one there: a pen-up move alone leaves no element.
    void ContourAtPen() {
        if (open_ && lastX_ == penX_ && lastY_ == penY_) return;
        AddElement(ecStart, penX_, penY_, 0, 0, 0, 0, 0);
        Ended(penX_, penY_);
    }
    void Ended(double x, double y) {
        open_ = true;
        lastX_ = x;
        lastY_ = y;
    }

    void LineTo(double x, double y) {
        ContourAtPen();
        AddElement(ecLine, x, y, 0, 0, 0, 0, 0);
        Ended(x, y);
        MoveTo(x, y);
    }

    // A closed contour of two half circles around the pen, from its left;
    // the pen stays where it is.
    void Circle(double r) {
        if (r == 0) return;
        const double x0 = penX_ - r, x1 = penX_ + r;
        AddElement(ecStart, x0, penY_, 0, 0, 0, 0, 0);
        AddElement(ecArcNeg, x1, penY_, r, penX_, penY_, x0, penY_);
        AddElement(ecArcNeg, x0, penY_, r, penX_, penY_, x1, penY_);
        Ended(x0, penY_);
    }

    // From the pen around (cx, cy); the pen ends at the arc's end.
    void Arc(double cx, double cy, double sweepDegrees) {
        const double r = std::hypot(penX_ - cx, penY_ - cy);
        if (r == 0 || sweepDegrees == 0 || !std::isfinite(r)) return;
        const std::uint16_t kind = sweepDegrees > 0 ? ecArcPos : ecArcNeg;
        const double a0 = std::atan2(penY_ - cy, penX_ - cx);
        ContourAtPen();
        if (std::fabs(sweepDegrees) >= 360.0) {
            // A whole turn: the circle as two half arcs, back at the pen.
            const double mx = cx - (penX_ - cx), my = cy - (penY_ - cy);
            AddElement(kind, mx, my, r, cx, cy, penX_, penY_);
            AddElement(kind, penX_, penY_, r, cx, cy, mx, my);
            sweepDegrees = std::fmod(sweepDegrees, 360.0);
            if (sweepDegrees == 0) return;
        }
        const double a1 = a0 + sweepDegrees * std::numbers::pi / 180.0;
        const double x = cx + r * std::cos(a1), y = cy + r * std::sin(a1);
        AddElement(kind, x, y, r, cx, cy, penX_, penY_);
        Ended(x, y);
        MoveTo(x, y);
    }

    void Scale(double xmin, double xmax, double ymin, double ymax) {
        double f = 1.0;
        if (xmax > xmin && ymax > ymin) {
            f = kHpglPageWidth / (xmax - xmin);
            if ((ymax - ymin) * f > kHpglPageHeight) f = kHpglPageHeight / (ymax - ymin);
        }
        factor_ = std::isfinite(f) && f > 0 ? f : 1.0;
    }

    std::string token_;
    bool tokenTooLong_ = false;
    char firstLetter_ = 0;
    Command command_ = Command::None;
    int paramIndex_ = 0;
    double param_[4] = {};
    bool penDown_ = false;
    double factor_ = 1.0;
    double penX_ = 0, penY_ = 0;
    bool open_ = false;  // an element was appended; (lastX_, lastY_) is where it ends
    double lastX_ = 0, lastY_ = 0;
    bool inLabel_ = false;
    bool terminatorNext_ = false;
    bool inQuote_ = false;
    char labelTerminator_ = kEtx;
};

// The appender as a freshly loaded library has it, aimed at ImportList: an
// earlier DXF import's units, colour or layer state must not carry over.
void BeginPlainImport() {
    ResetAppenderState();
    BeginImportList();
}

}  // namespace

void ImportHpglBytes(const std::uint8_t* data, std::size_t size) {
    BeginPlainImport();
    if (size >= kMinimumFileSize) {
        HpglMachine m;
        m.Feed(data, size);
        m.Finish();
    }
    EndImportList();
}

void ImportHpglFile(const std::string& path) {
    StreamPtr s(OpenFileStream(path, FileMode::Read));
    BeginPlainImport();
    try {
        if (StreamSize(s.get()) >= static_cast<std::int64_t>(kMinimumFileSize)) {
            HpglMachine m;
            std::vector<std::uint8_t> buffer(1 << 16);
            for (;;) {
                const std::int64_t n = StreamRead(s.get(), buffer.data(), static_cast<std::int64_t>(buffer.size()));
                if (n <= 0) break;
                m.Feed(buffer.data(), static_cast<std::size_t>(n));
            }
            m.Finish();
        }
    } catch (...) {
        EndImportList();  // what was read stays in ImportList for DisposeDXFfromTEMP
        throw;
    }
    EndImportList();
}

}  // namespace kvd::dxf
