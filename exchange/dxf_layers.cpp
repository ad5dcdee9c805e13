// Layer conventions: a layer's name carries machining information (its
// class, tool correction, blade inclination, forced depth); its colour comes
// from the layer table. The result of a name is kept, since every entity
// names its layer.
#include <cctype>
#include <charconv>
#include <cmath>

#include "base/appender.h"
#include "exchange/dxf_options.h"
#include "exchange/dxf_reader.h"

namespace kvd::dxf {

namespace {

std::string Upper(std::string_view s) {
    std::string u(s);
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// CORR_0_5 is read as CORR_0.5: a "_" between a digit and the final digits
// stands for a decimal point, which layer names cannot hold everywhere.
void RestoreDecimalPoint(std::string& name) {
    std::size_t i = name.size();
    while (i > 0 && IsDigit(name[i - 1])) --i;
    if (i == name.size() || i < 2) return;
    if (name[i - 1] == '_' && IsDigit(name[i - 2])) name[i - 1] = '.';
}

bool InWordList(const std::string& name, std::string_view list) {
    const std::string upper = Upper(list);
    std::size_t i = 0;
    while (i < upper.size()) {
        while (i < upper.size() && upper[i] == ' ') ++i;
        std::size_t j = i;
        while (j < upper.size() && upper[j] != ' ') ++j;
        if (j > i && upper.compare(i, j - i, name) == 0 && j - i == name.size()) return true;
        i = j;
    }
    return false;
}

// The number after `key` in `name`: the key as a word of its own (no letter
// before it) directly followed by a sign, a point or a digit.
bool NumberAfterKey(const std::string& name, std::string_view keyRaw, double& value) {
    const std::string key = Upper(keyRaw);
    if (key.empty()) return false;
    for (std::size_t at = name.find(key); at != std::string::npos; at = name.find(key, at + 1)) {
        if (at > 0 && IsLetter(name[at - 1])) continue;
        std::size_t i = at + key.size();
        // CORR_0.5 (from CORR_0_5): one separator may stand between.
        if (i + 1 < name.size() && (name[i] == '_' || name[i] == ' ') &&
            (IsDigit(name[i + 1]) || name[i + 1] == '+' || name[i + 1] == '-' || name[i + 1] == '.'))
            ++i;
        if (i >= name.size()) continue;
        const char c = name[i];
        if (!(c == '+' || c == '-' || c == '.' || IsDigit(c))) continue;
        std::string number;
        if (c == '+' || c == '-') number.push_back(name[i++]);
        bool point = false;
        while (i < name.size() && (IsDigit(name[i]) || (name[i] == '.' && !point))) {
            if (name[i] == '.') point = true;
            number.push_back(name[i++]);
        }
        const char* first = number.data();
        if (*first == '+') ++first;
        double v = 0.0;
        const auto [end, ec] = std::from_chars(first, number.data() + number.size(), v);
        value = (ec == std::errc() && std::isfinite(v)) ? v : 0.0;
        (void)end;
        return true;
    }
    return false;
}

}  // namespace

LayerState DxfImport::ComputeLayer(std::string_view raw) const {
    LayerState st;
    for (const DxfLayer& l : layers)
        if (l.name == raw) st.colour = l.colour;
    std::string name = Upper(raw);
    RestoreDecimalPoint(name);
    if (DxfOptions.Bit(obUnworkableLayers) && InWordList(name, DxfOptions.UnworkableLayers.view())) {
        st.mode = lmNonWorkable;
    } else {
        st.mode = (DxfOptions.Bit(obSlabContourLayers) && InWordList(name, DxfOptions.SlabContourLayers.view()))
                      ? lmSlabContour
                      : lmOrdinary;
    }
    if (InclinationActive) {
        double v = 0.0;
        st.inclinationFound = NumberAfterKey(name, DxfOptions.InclinationLayer.view(), v);
        if (st.inclinationFound && DxfOptions.Bit(obInclinationFromPiece))
            v = (v >= 0 ? 1.0 : -1.0) * (90.0 - std::fabs(v));
        st.inclination = st.inclinationFound ? v : 0.0;
    }
    if (CorrectionActive) {
        double v = 0.0;
        st.correctionFound = NumberAfterKey(name, DxfOptions.CorrectionLayer.view(), v);
        st.correction = st.correctionFound ? v : 0.0;
    }
    if (DxfOptions.Bit(obForcedDepthLayer) && DxfOptions.ForcedDepthLayer.size() > 0) {
        double v = 0.0;
        st.depthFound = NumberAfterKey(name, DxfOptions.ForcedDepthLayer.view(), v);
        st.depth = v;
    }
    return st;
}

void DxfImport::ApplyLayer(std::string_view name) {
    if (!haveLastLayer_ || name != lastLayerName_) {
        // A short list of the names seen, searched without allocating: a
        // drawing names few layers, each very often.
        const LayerState* found = nullptr;
        for (const auto& [n, st] : recentLayers_)
            if (n == name) {
                found = &st;
                break;
            }
        if (!found) {
            auto it = layerCache_.find(std::string(name));
            if (it == layerCache_.end()) it = layerCache_.emplace(std::string(name), ComputeLayer(name)).first;
            if (recentLayers_.size() < 32) recentLayers_.emplace_back(it->first, it->second);
            found = &it->second;
        }
        lastLayer_ = *found;
        lastLayerName_.assign(name);
        haveLastLayer_ = true;
    }
    const LayerState& st = lastLayer_;
    CurrentColorIndex = st.colour;
    CurrentLayerMode = st.mode;
    if (InclinationActive) InclinationValue = st.inclination;
    if (CorrectionActive) CorrectionValue = st.correction;
    if (st.depthFound) {
        ForcedDepthWord = kForcedDepthActive;
        ForcedDepth = static_cast<float>(st.depth);
    } else {
        ForcedDepthWord = 0;
    }
}

}  // namespace kvd::dxf
