// The camera fields' self-calibration: the library's call from the editor's camera and the
// checked result into the editor.
#include "common/vcd/config/ZAMConfigTags.h"
#include "common/config_model/ZamConfigModel.h"
#include "plugin_ryl/calibration/CalibrationUiIfc.h"
#include "plugin_ryl/calibration/CameraFields.h"
#include "plugin_ryl/calibration/SimpleCalibEditor.h"

namespace {

constexpr std::uint32_t kSelfCalibratingClass = 0x70000;

}  // namespace

bool CameraFields::selfCalibratingAlgorithm() const {
  // The upper 16 bits are the class and the lower ones are ignored: 0x70012 belongs to it, 0x80000
  // does not.
  return m_ui != nullptr && (m_ui->algorithmId() & 0xFFFF0000u) == kSelfCalibratingClass;
}

bool CameraFields::selfCalibrationOffered() const {
  if (m_ui == nullptr || selfCalibratingAlgorithm()) return false;
  const C_ZamConfigModel& model = m_ui->model();
  // The flag counts only once tag 9 has been seen; an unseen record withdraws nothing.
  if (model.seen(zamtag::AnalysisFlags) != 0 && model.records().analysisFlags.firstExtra == 1) return false;
  return m_ui->selfCalibrationFunction() != nullptr;
}

// Gathers the editor's camera and lens values, hands them to the library and writes to the editor
// and the configuration only after readSelfCalibrationResult has accepted the answer.
bool CameraFields::selfCalibrate(CWnd* owner, std::uint8_t caller) {
  if (m_ui == nullptr || m_editor == nullptr || m_ui->selfCalibrationFunction() == nullptr) return false;
  const std::string url = m_ui->imageUrl();
  PixelPoint principal;
  SelfCalibrationStart start;
  float aspect = 1;
  m_editor->getCalibration(principal, start.focal, start.height, start.tilt, start.roll, aspect);
  m_editor->getLensValues(start.lensA, start.lensB);
  start.imageWidth = imageWidth;
  float value = 0;
  int unit = 0;
  // The selected element serves as a known length only if it is a positive length. An angle still
  // updates elementValue but leaves start.selectedLength at its default.
  if (start.focal > 0.0f && m_editor->getSelectedElementValue(value, unit)) {
    elementValue = value;
    if (unit == 0 && value > 0.0f) start.selectedLength = value;
  }
  const CSelfCalibrationData input = selfCalibrationInput(start, caller);
  // Held in named strings because the library gets bare pointers into them, which must stay valid
  // for the whole call.
  const std::string language = m_ui->language();
  const std::string folder = m_ui->installFolder();
  DoSelfCalibrationFn call = m_ui->selfCalibrationFunction();
  if (call == nullptr) return false;
  const CSelfCalibrationData result = call(owner, url.c_str(), &input, folder.c_str(), language.c_str());
  const std::optional<SelfCalibrationResult> camera = readSelfCalibrationResult(result, imageWidth);
  if (!camera.has_value()) return false;
  C_ZamConfigModel& model = m_ui->model();
  model.records().tag65.switches[0] = 1;
  model.setSeen(zamtag::CalibrationElements, C_ZamConfigModel::kSeenInAnalysis);
  elementValue = camera->elementValue;
  m_editor->setSelectedElementValue(camera->elementValue);
  m_editor->setEditFlags(3);
  // Only the editor's flags are set; the page's boxes and fixedCache follow through
  // fixedFromEditor.
  for (std::uint32_t i = 0; i < kParameters; ++i) m_editor->setParameterFixed(i, true, true);
  // The principal point is the one read before the call, so self-calibration does not move it.
  m_editor->setCamera(principal.x, principal.y, camera->focal, camera->height, camera->tilt, camera->roll,
                      camera->aspect);
  m_editor->setLensValues(camera->lensA, camera->lensB);
  return true;
}
