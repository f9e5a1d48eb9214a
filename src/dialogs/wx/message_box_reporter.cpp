#include "dialogs/wx/message_box_reporter.h"

#include <gtk/gtk.h>
#include <wx/msgdlg.h>

namespace {

// The toolkit's native box leaves its title empty when the caption is the
// toolkit's own default caption ("Message"), a caption this program uses.
// While a box is being shown, a box about to appear untitled gets its
// caption just before it is drawn.
gboolean title_untitled_box(GSignalInvocationHint*, guint count, const GValue* values, gpointer caption)
{
  if (count > 0 && G_VALUE_HOLDS_OBJECT(&values[0])) {
    auto* object = static_cast<GObject*>(g_value_get_object(&values[0]));
    if (GTK_IS_MESSAGE_DIALOG(object)) {
      const gchar* title = gtk_window_get_title(GTK_WINDOW(object));
      if (title == nullptr || *title == '\0')
        gtk_window_set_title(GTK_WINDOW(object), static_cast<const char*>(caption));
    }
  }
  return TRUE;  // stays until removed
}

class t_box_title_hook {
public:
  explicit t_box_title_hook(const std::string& caption)
      : caption_(caption), signal_(g_signal_lookup("show", GTK_TYPE_WIDGET))
  {
    if (signal_ != 0 && !caption_.empty())
      hook_ = g_signal_add_emission_hook(signal_, 0, title_untitled_box, caption_.data(), nullptr);
  }
  ~t_box_title_hook()
  {
    if (hook_ != 0)
      g_signal_remove_emission_hook(signal_, hook_);
  }
  t_box_title_hook(const t_box_title_hook&) = delete;
  t_box_title_hook& operator=(const t_box_title_hook&) = delete;

private:
  std::string caption_;
  guint signal_ = 0;
  gulong hook_ = 0;
};

}  // namespace

t_message_answer t_message_box_reporter::show(const std::string& text, const std::string& caption,
                                              t_message_buttons buttons, t_message_icon icon)
{
  long style = wxCENTRE;
  switch (buttons) {
  case t_message_buttons::ok: style |= wxOK; break;
  case t_message_buttons::ok_cancel: style |= wxOK | wxCANCEL; break;
  case t_message_buttons::yes_no: style |= wxYES_NO; break;
  case t_message_buttons::yes_no_cancel: style |= wxYES_NO | wxCANCEL; break;
  }
  switch (icon) {
  case t_message_icon::information: style |= wxICON_INFORMATION; break;
  case t_message_icon::error: style |= wxICON_ERROR; break;
  case t_message_icon::question: style |= wxICON_QUESTION; break;
  case t_message_icon::warning: style |= wxICON_WARNING; break;
  }
  const t_box_title_hook title_hook(caption);
  switch (wxMessageBox(wxString::FromUTF8(text), wxString::FromUTF8(caption), style, nullptr)) {
  case wxYES: return t_message_answer::yes;
  case wxNO: return t_message_answer::no;
  case wxOK: return t_message_answer::ok;
  default: return t_message_answer::cancel;
  }
}
