/*
 * Rewrites text byte by byte into a new string, except ReplaceAll, which edits its argument in
 * place. GetShortNumberForm splits the text into digit runs and lets AppendShort shorten each one.
 */
#include "foundation/utils/string_extension.h"

namespace foundation {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One run of digits: keep the leading ones, then an optional cut decimal and the unit.
void AppendShort(std::string& out, std::string_view digits) {
  std::size_t n = digits.size();
  if (n <= 3) {
    out.append(digits);
    return;
  }
  // 12345 keeps "12" and gives "12.3k"; 123456 is too long for a decimal and gives "123k"; 1234567
  // gives "1.2M". Longer runs stay in millions, so ten digits give four before the "M".
  std::size_t cut = n <= 6 ? 3 : 6;          // digits replaced by the unit
  std::size_t decimalUpTo = n <= 6 ? 5 : 8;  // longest run still shown with a decimal
  char unit = n <= 6 ? 'k' : 'M';
  out.append(digits.substr(0, n - cut));
  char first = digits[n - cut];
  if (n <= decimalUpTo && first != '0') {
    out += '.';
    out += first;
  }
  out += unit;
}

}  // namespace

std::string StringExtension::GetShortNumberForm(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    if (!IsDigit(s[i])) {
      out += s[i++];
      continue;
    }
    std::size_t start = i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    AppendShort(out, s.substr(start, i - start));
  }
  return out;
}

std::string StringExtension::RemoveChars(std::string_view s, char c) {
  std::string out;
  out.reserve(s.size());
  for (char ch : s)
    if (ch != c) out += ch;
  return out;
}

std::string StringExtension::RemoveCharsNewline(std::string_view s) { return RemoveChars(s, ASCII_NL); }

std::string StringExtension::RemoveCharsWhiteSpace(std::string_view s) { return RemoveChars(s, ASCII_WS); }

std::string StringExtension::RemoveCharsControl(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char ch : s) {
    // Compared as unsigned, since plain char may be signed and UTF-8 bytes would then look
    // negative and be dropped.
    auto code = static_cast<unsigned char>(ch);
    // Bytes of 128 and above belong to UTF-8 sequences of printable characters.
    if (code >= static_cast<unsigned char>(ASCII_WS) || ch == ASCII_NL) out += ch;
  }
  return out;
}

std::string StringExtension::PascalToSnakeCase(std::string_view s) {
  std::string out;
  out.reserve(s.size() + s.size() / 2);
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') {
      if (i > 0) out += '_';
      out += static_cast<char>(c - 'A' + 'a');
    } else {
      out += c;
    }
  }
  return out;
}

void StringExtension::ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  // An empty text is found at every position, so the loop below would not end.
  if (from.empty()) return;
  std::size_t pos = 0;
  while ((pos = s.find(from, pos)) != std::string::npos) {
    s.replace(pos, from.size(), to);
    // Steps over the inserted text; otherwise replacing "a" with "aa" would match its own output
    // forever.
    pos += to.size();
  }
}

}  // namespace foundation
