// ryl_search_sample_gen: writes the bundled condensed recording that the host tool's forensic
// search runs over, and the description of its scene that the tests work the expected hits out
// of.
//
//   ryl_search_sample_gen ROOT   writes ROOT/data/samples/vcd_search_recording.raw (a raw packet
//                                file of the recording: its configuration, then one batch per
//                                second) and ROOT/data/samples/vcd_search_recording.scene
//
// The recording is made with the project's own encoders, as the recorder of a camera condenses
// metadata (the builders are shared with the tests).
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "ProjectRootArgument.h"
#include "support/search_scene.h"

namespace {

constexpr std::uint32_t kObjects = 6;
constexpr std::uint32_t kLifetime = 75;  // frames, 2.5 s

bool writeScene(const std::string& path, const searchscene::Scene& s) {
  std::ofstream out(path);
  out << "# The scene of vcd_search_recording.raw, written by ryl_search_sample_gen.\n"
         "# Objects move along straight horizontal lines: in frame f (from 0) of the scene an object\n"
         "# stands at x = x0 + vx * (f - first), y = y0, frames first .. first + frames - 1 (the\n"
         "# last point of a track ends it there). Objects of even id are persons, the others cars.\n"
         "# Frame f is recorded at first_utc + f * frame_ticks (a Time64, 90 kHz ticks since\n"
         "# 2000-01-01 UTC).\n";
  out << "frames " << s.frames << "\nframe_ticks " << searchscene::kFrameTicks << "\nfirst_utc "
      << searchscene::kFirstUtc << "\nimage " << searchscene::kWidth << " " << searchscene::kHeight << "\n";
  for (const searchscene::SceneObject& o : s.objects)
    out << "object " << o.id << " " << o.firstFrame << " " << o.frames << " " << o.x0 << " " << o.y0 << " " << o.vx
        << "\n";
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  const ProjectRootArgument argument = readProjectRootArgument(
      argc, argv,
      "  data/samples/vcd_search_recording.raw         the condensed recording\n"
      "  data/samples/vcd_search_recording.scene       the scene it records\n");
  if (argument.exitCode >= 0) return argument.exitCode;
  const searchscene::Scene scene = searchscene::makeScene(kObjects, kLifetime);
  const searchscene::Recording recording = searchscene::recordScene(scene);
  if (recording.packets.empty()) {
    std::fprintf(stderr, "the recording could not be encoded\n");
    return 1;
  }
  const std::filesystem::path samples = argument.root / "data" / "samples";
  std::filesystem::create_directories(samples);
  const condensed::Bytes file = condensed::rawPacketFile(recording.packets);
  std::ofstream raw(samples / "vcd_search_recording.raw", std::ios::binary);
  raw.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  if (!raw || !writeScene((samples / "vcd_search_recording.scene").string(), scene)) {
    std::fprintf(stderr, "cannot write into %s\n", samples.string().c_str());
    return 1;
  }
  std::printf("%zu packets written to %s\n", recording.packets.size(),
              (samples / "vcd_search_recording.raw").string().c_str());
  return 0;
}
