/*
 * Builds spans from seconds and renders them as zero-padded clock texts through Format.
 */
#include "foundation/utils/time_span.h"

#include <cmath>

#include "foundation/utils/format.h"

namespace foundation {

TimeSpan TimeSpan::FromSeconds(double s) {
  return TimeSpan(static_cast<std::int64_t>(std::llround(s * static_cast<double>(TicksPerSecond))));
}

std::string TimeSpanExtension::ToHHMMSS(TimeSpan span) {
  // Due spans leave early, since negative components would print as "-01". Whole days are dropped:
  // 25 hours shows "01:00:00".
  if (span.ticks <= 0) return "00:00:00";
  return Format("{0:D2}:{1:D2}:{2:D2}", span.Hours(), span.Minutes(), span.Seconds());
}

std::string TimeSpanExtension::ToHHMM(TimeSpan span) {
  if (span.ticks <= 0) return "00:00";
  return Format("{0:D2}:{1:D2}", span.Hours(), span.Minutes());
}

std::string TimeSpanExtension::ToMMSS(TimeSpan span) {
  if (span.ticks <= 0) return "00:00";
  return Format("{0:D2}:{1:D2}", span.Minutes(), span.Seconds());
}

}  // namespace foundation
