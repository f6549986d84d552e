#include "forms/show_in_host.h"

#include <cstring>

#include "forms/open_forms.h"
#include "forms/template_form.h"
#include "hostlink/host_window.h"

namespace {

// One record serves every embedding; it is zeroed before each use.
HostFormInfo g_host_form_info;

// One past the six standard border styles: the host frames the form itself.
constexpr int kHostFramedBorderStyle = 6;

}  // namespace

void ShowInHost(TBaseTemplateFrm* form) {
  form->SetClosing(false);
  OpenForms::Insert(form);
  HWND main_window = HostMainWindow();
  std::memset(&g_host_form_info, 0, sizeof(g_host_form_info));
  g_host_form_info.form = form;
  g_host_form_info.window = form->Handle();
  g_host_form_info.flag_a = form->FlagA() ? 1 : 0;
  g_host_form_info.tagged = form->Tag() != 0 ? 1 : 0;
  g_host_form_info.width = form->Width();
  g_host_form_info.height = form->Height();
  form->SetBorderWidth(0);
  form->SetBorderStyle(kHostFramedBorderStyle);
  SendMessageA(main_window, HostMessage::kShowForm, 0, reinterpret_cast<LPARAM>(&g_host_form_info));
}
