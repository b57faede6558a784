// The article categories: the user's own list, which the article dialog
// offers and extends. An article keeps its category's name as text
// (articles.categorie), so renaming a category renames it on its articles
// too, and a category some article bears cannot be deleted.
#pragma once

#include <cstdint>
#include <string>

#include "core/json.h"
#include "core/result.h"
#include "store/session.h"

namespace trade {

// [{id, nom, articles}] by name, `articles` counting those that bear it.
Result<Json> list_categories(store::Session& db);

// Adds the category `nom` (trimmed); answers {id, nom, articles: 0}.
// Refused in French when the name is empty or already in the list.
Result<Json> add_category(store::Session& db, const std::string& nom);

// Renames category `id` to `nom` (trimmed), on its articles too; answers
// the category. Refused in French for an unknown id, an empty name or the
// name of another category.
Result<Json> rename_category(store::Session& db, std::int64_t id, const std::string& nom);

// Deletes category `id`; answers {id, nom}. Refused in French for an
// unknown id or while an article bears it (the sentence says how many).
Result<Json> delete_category(store::Session& db, std::int64_t id);

}  // namespace trade
