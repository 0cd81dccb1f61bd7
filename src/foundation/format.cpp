/*
 * Turns values into text and fills numbered holes such as {0} or {1:D3} in a format string.
 * FormatArgs makes one pass over the format and sends each valid hole's argument to Text, or to
 * Digits for a D spec; Digits itself falls back to Text for non-integers. A malformed hole stays
 * in the output as written.
 */
#include "foundation/format.h"

#include <cstdio>
#include <cstdlib>

namespace foundation {

// Raises the precision until the text reads back as the same float: 0.75 gives 0.8, which differs,
// then 0.75. NaN equals nothing, so it ends with the nine-digit attempt.
std::string FloatToText(float v) {
  char buf[64];
  for (int precision = 1; precision <= 9; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(v));
    if (std::strtof(buf, nullptr) == v) break;
  }
  return buf;
}

std::string DoubleToText(double v) {
  char buf[64];
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  return buf;
}

namespace {

std::string Text(const FormatArg& a) {
  switch (a.kind) {
    case FormatArg::Kind::Int:
      return std::to_string(a.i);
    case FormatArg::Kind::Float:
      return a.single ? FloatToText(static_cast<float>(a.f)) : DoubleToText(a.f);
    case FormatArg::Kind::Text:
      return a.s;
  }
  return {};
}

// minDigits does not count the sign: -5 with 3 gives -005.
std::string Digits(const FormatArg& a, int minDigits) {
  if (a.kind != FormatArg::Kind::Int) return Text(a);
  bool negative = a.i < 0;
  // Magnitude through unsigned so that the smallest int64 has one too.
  std::uint64_t mag = negative ? 0 - static_cast<std::uint64_t>(a.i) : static_cast<std::uint64_t>(a.i);
  std::string d = std::to_string(mag);
  if (static_cast<int>(d.size()) < minDigits) d.insert(0, static_cast<std::size_t>(minDigits) - d.size(), '0');
  return negative ? "-" + d : d;
}

}  // namespace

std::string FormatArgs(std::string_view format, const std::vector<FormatArg>& args) {
  std::string out;
  out.reserve(format.size() + 16);
  for (std::size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    // Tested before holes, so {{0}} comes out as {0}.
    if (c == '{' && i + 1 < format.size() && format[i + 1] == '{') {
      out += '{';
      ++i;
      continue;
    }
    if (c == '}' && i + 1 < format.size() && format[i + 1] == '}') {
      out += '}';
      ++i;
      continue;
    }
    if (c != '{') {
      out += c;
      continue;
    }
    std::size_t close = format.find('}', i);
    if (close == std::string_view::npos) {
      out.append(format.substr(i));
      break;
    }
    std::string_view hole = format.substr(i + 1, close - i - 1);
    std::string_view index = hole.substr(0, hole.find(':'));
    std::string_view spec = hole.size() > index.size() ? hole.substr(index.size() + 1) : std::string_view{};
    // At most five digits, so n stays within 99999 for a valid index and cannot overflow.
    bool ok = !index.empty() && index.size() < 6;
    std::size_t n = 0;
    for (char d : index) {
      if (d < '0' || d > '9') ok = false;
      n = n * 10 + static_cast<std::size_t>(d - '0');
    }
    if (!ok || n >= args.size()) {
      out.append(format.substr(i, close - i + 1));
    } else if (!spec.empty() && (spec[0] == 'D' || spec[0] == 'd')) {
      out += Digits(args[n], spec.size() > 1 ? std::atoi(std::string(spec.substr(1)).c_str()) : 0);
    } else {
      out += Text(args[n]);
    }
    // The loop's ++i then steps past the brace, so inserted text is never scanned for holes.
    i = close;
  }
  return out;
}

}  // namespace foundation
