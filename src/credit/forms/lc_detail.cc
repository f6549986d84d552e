#include "credit/forms/lc_detail.h"

#include "toolkit/dialogs.h"

namespace {

LcDetailRenderer& Renderer() {
  static LcDetailRenderer renderer;
  return renderer;
}

}  // namespace

void SetLcDetailRenderer(LcDetailRenderer renderer) { Renderer() = std::move(renderer); }

void ShowLcDetail(const std::string& reqnbr, Records& cache, TOvWebBrowser* web) {
  if (Renderer()) {
    Renderer()(reqnbr, cache, web);
    return;
  }
  if (web != nullptr) web->Navigate("about:blank");
}

void ShowLcBenfDetail(const std::string&, Records&, TOvWebBrowser* web) {
  if (web != nullptr) web->Navigate("about:blank");
}
