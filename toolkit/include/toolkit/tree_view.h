// Tree view: nodes with a text and attached data, one selected node.
#ifndef OV_TOOLKIT_TREE_VIEW_H_
#define OV_TOOLKIT_TREE_VIEW_H_

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/component.h"

class TOvTreeView;

// A node; owned by its parent node or the tree.
class OV_TK_API TTreeNode {
 public:
  TTreeNode(TOvTreeView* tree, TTreeNode* parent) : tree_(tree), parent_(parent) {}

  const std::string& Text() const { return text_; }
  void SetText(const std::string& text) { text_ = text; }
  void* Data() const { return data_; }
  void SetData(void* data) { data_ = data; }
  TTreeNode* Parent() const { return parent_; }
  int Level() const;
  int Count() const { return static_cast<int>(children_.size()); }
  TTreeNode* Child(int index) const;
  TTreeNode* AddChild(const std::string& text);
  bool Expanded() const { return expanded_; }
  void SetExpanded(bool value) { expanded_ = value; }

 private:
  friend class TOvTreeView;
  TOvTreeView* tree_;
  TTreeNode* parent_;
  std::string text_;
  void* data_ = nullptr;
  bool expanded_ = false;
  std::vector<std::unique_ptr<TTreeNode>> children_;
};

typedef std::function<void(TObject* sender, TTreeNode* node)> TTreeChangeEvent;

class OV_TK_API TOvTreeView : public TWinControl {
  OV_CLASS(TOvTreeView, TWinControl)

 public:
  explicit TOvTreeView(TComponent* owner);
  ~TOvTreeView() override;

  int RootCount() const { return static_cast<int>(roots_.size()); }
  TTreeNode* Root(int index) const;
  TTreeNode* AddRoot(const std::string& text);
  // Removes every node; the selection becomes null (OnChange is not fired).
  void Clear();
  TTreeNode* Selected() const { return selected_; }
  // Selects `node` (null clears); fires OnChange when it changes.
  void SetSelected(TTreeNode* node);
  // First node (depth first) whose text is `text`, or null.
  TTreeNode* FindNode(const std::string& text) const;
  // The person clicks `node`: selects it, then OnClick. Ignored when disabled.
  void ClickNode(TTreeNode* node);
  // Nodes as the person sees them: depth first, children only under expanded nodes.
  std::vector<TTreeNode*> VisibleNodes() const;

  TTreeChangeEvent OnChange;

  std::string DescribeState() const override;

 protected:
  // Up and Down move the selection among the visible nodes; Right expands, Left collapses.
  void DefaultKeyDown(WORD& key, TShiftState shift) override;

 private:
  std::vector<std::unique_ptr<TTreeNode>> roots_;
  TTreeNode* selected_ = nullptr;
};

#endif  // OV_TOOLKIT_TREE_VIEW_H_
