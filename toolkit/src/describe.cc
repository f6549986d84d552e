/*
 * Renders a component tree as indented text, one line per component. DescribeTree prints the root,
 * then its controls depth first through windowed containers with two spaces per level, then every
 * owned component not reached as a control, at one level of indent. A shared set of seen
 * components keeps the second pass from repeating what the first printed.
 */
#include "toolkit/describe.h"

#include <set>

namespace {

void DescribeLine(const TComponent& component, int depth, std::string* out) {
  out->append(static_cast<size_t>(depth) * 2, ' ');
  out->append(DescribeComponent(component));
  out->append("\n");
}

void DescribeControls(const TWinControl& parent, int depth, std::set<const TComponent*>* seen,
                      std::string* out) {
  for (TControl* control : parent.Controls()) {
    seen->insert(control);
    DescribeLine(*control, depth, out);
    if (auto* win = dynamic_cast<TWinControl*>(control)) {
      DescribeControls(*win, depth + 1, seen, out);
    }
  }
}

// Walks the whole ownership tree recursively. Anything not already printed appears at depth 1,
// however deep its owner sits.
void DescribeOthers(const TComponent& owner, const std::set<const TComponent*>& seen,
                    std::string* out) {
  for (TComponent* component : owner.Components()) {
    if (seen.count(component) == 0) DescribeLine(*component, 1, out);
    DescribeOthers(*component, seen, out);
  }
}

}  // namespace

std::string DescribeComponent(const TComponent& component) {
  std::string line = component.Name().empty() ? "(unnamed)" : component.Name();
  line += ": ";
  line += component.ClassName();
  // Controls add position, size and caption, e.g. "Edit1: TEdit @(8,16 120x21) 'abc'", and every
  // line ends with the component's own DescribeState text.
  if (auto* control = dynamic_cast<const TControl*>(&component)) {
    line += " @(" + std::to_string(control->Left()) + "," + std::to_string(control->Top()) + " " +
            std::to_string(control->Width()) + "x" + std::to_string(control->Height()) + ")";
    if (!control->Caption().empty()) line += " '" + control->Caption() + "'";
  }
  return line + component.DescribeState();
}

std::string DescribeTree(TWinControl& root) {
  std::string out;
  std::set<const TComponent*> seen{&root};
  DescribeLine(root, 0, &out);
  DescribeControls(root, 1, &seen, &out);
  DescribeOthers(root, seen, &out);
  return out;
}
