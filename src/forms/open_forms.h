// The set of module forms currently handed to the host (`OpenForms`).
#ifndef OV_FORMS_OPEN_FORMS_H_
#define OV_FORMS_OPEN_FORMS_H_

class TBaseTemplateFrm;

namespace OpenForms {

// Creates the empty set (InitModule); Destroy() deletes every form still in it, then the set.
void Create();
void Destroy();
bool Exists();
void Insert(TBaseTemplateFrm* form);
// Called by the form's destructor; a form not in the set is ignored.
void Remove(TBaseTemplateFrm* form);
bool Contains(const TBaseTemplateFrm* form);
int Count();

}  // namespace OpenForms

#endif  // OV_FORMS_OPEN_FORMS_H_
