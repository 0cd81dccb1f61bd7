/*
 * Expands numbered holes in a format text in one left-to-right pass. FormatArgs reads each hole's
 * index and spec, then hands the argument to Digits for a D spec or to Text otherwise. Text passes
 * floating-point values on to FloatToText or DoubleToText, which share Shortest. A malformed hole
 * is copied through unchanged, so a bad format text shows up in the output rather than as an
 * error.
 */
#include "foundation/utils/format.h"

#include <charconv>

namespace foundation {

namespace {

// Shortest text that reads back as `v`: plain digits for everyday magnitudes (10, not the
// "1e+01" that %g gives at one digit of precision), exponent form only far from them.
template <class T>
std::string Shortest(T v) {
  char buf[64];
  T mag = v < 0 ? -v : v;
  // Zero needs its own test because it lies below the lower bound. 1e14 is written out as 15
  // digits, 1e15 as "1e+15"; NaN fails the comparisons and takes the general form.
  bool plain = mag == 0 || (mag >= static_cast<T>(1e-5) && mag < static_cast<T>(1e15));
  auto r = plain ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed)
                 : std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace

std::string FloatToText(float v) { return Shortest(v); }

std::string DoubleToText(double v) { return Shortest(v); }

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

std::string Digits(const FormatArg& a, int minDigits) {
  if (a.kind != FormatArg::Kind::Int) return Text(a);
  bool negative = a.i < 0;
  // Magnitude through unsigned so that the smallest int64 has one too.
  std::uint64_t mag = negative ? 0 - static_cast<std::uint64_t>(a.i) : static_cast<std::uint64_t>(a.i);
  std::string d = std::to_string(mag);
  // Padding comes before the minus sign is added, so only digits count: -5 with two digits gives
  // "-05".
  if (static_cast<int>(d.size()) < minDigits) d.insert(0, static_cast<std::size_t>(minDigits) - d.size(), '0');
  return negative ? "-" + d : d;
}

}  // namespace

std::string FormatArgs(std::string_view format, const std::vector<FormatArg>& args) {
  std::string out;
  out.reserve(format.size() + 16);
  for (std::size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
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
    // The first '}' ends the hole, so "{0}}}" is hole 0 followed by an escaped brace.
    std::size_t close = format.find('}', i);
    if (close == std::string_view::npos) {
      out.append(format.substr(i));
      break;
    }
    std::string_view hole = format.substr(i + 1, close - i - 1);
    std::string_view index = hole.substr(0, hole.find(':'));
    std::string_view spec = hole.size() > index.size() ? hole.substr(index.size() + 1) : std::string_view{};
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
    // Scanning resumes after the hole in the format, so braces inside an argument's text are not
    // expanded.
    i = close;
  }
  return out;
}

}  // namespace foundation
