/*
 * Keeps a process-wide set of form pointers that is created on first use and held through one
 * function-local static pointer. Insert creates the set when needed, and Destroy deletes each
 * remaining form and then the set. While no set exists, the queries report nothing.
 */
#include "forms/open_forms.h"

#include <set>

#include "forms/template_form.h"

namespace OpenForms {
namespace {

// Returns a reference to the pointer itself, so Create and Destroy can set and reset it through
// this one accessor.
std::set<TBaseTemplateFrm*>*& TheSet() {
  static std::set<TBaseTemplateFrm*>* forms = nullptr;
  return forms;
}

}  // namespace

void Create() {
  if (!TheSet()) TheSet() = new std::set<TBaseTemplateFrm*>;
}

void Destroy() {
  std::set<TBaseTemplateFrm*>*& forms = TheSet();
  if (!forms) return;
  // One at a time: a form's destructor removes itself and may destroy forms it opened.
  while (!forms->empty()) {
    TBaseTemplateFrm* form = *forms->begin();
    // Erasing before the delete means begin() is read again on each pass, so removals done inside
    // a destructor leave no stale iterator.
    forms->erase(forms->begin());
    delete form;
  }
  delete forms;
  forms = nullptr;
}

bool Exists() { return TheSet() != nullptr; }

void Insert(TBaseTemplateFrm* form) {
  if (!TheSet()) Create();
  TheSet()->insert(form);
}

void Remove(TBaseTemplateFrm* form) {
  if (TheSet()) TheSet()->erase(form);
}

bool Contains(const TBaseTemplateFrm* form) {
  return TheSet() && TheSet()->count(const_cast<TBaseTemplateFrm*>(form)) != 0;
}

int Count() { return TheSet() ? static_cast<int>(TheSet()->size()) : 0; }

}  // namespace OpenForms
