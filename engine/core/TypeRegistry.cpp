/*
 * Stores the descriptions of component types and settings sections and looks them up by name or
 * C++ type. Each description is held by a unique_ptr, so the maps and builders can keep its
 * address while the vectors grow.
 */
#include "engine/core/TypeRegistry.h"

#include <cassert>

namespace sneak {

const FieldDesc* TypeDesc::findField(std::string_view field) const {
    // The result points into the vector, so it holds only until another field is added.
    for (auto& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

const OpDesc* TypeDesc::findOp(std::string_view op) const {
    for (auto& o : ops)
        if (o.name == op) return &o;
    return nullptr;
}

const FieldDesc* SectionDesc::findField(std::string_view field) const {
    for (auto& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

const SectionDesc* TypeRegistry::findSection(std::string_view name) const {
    // Sections are not checked for repeated names; the first one registered is found.
    for (auto& s : m_sections)
        if (s->name == name) return s.get();
    return nullptr;
}

TypeDesc& TypeRegistry::insert(std::unique_ptr<TypeDesc> desc) {
    // Registering a name twice is a programming error in the registration list.
    assert(!m_byName.count(desc->name) && "component type registered twice");
    // Taken before the move below leaves desc empty.
    TypeDesc& ref = *desc;
    m_byName[ref.name] = &ref;
    m_byType[ref.cppType] = &ref;
    m_types.push_back(std::move(desc));
    return ref;
}

const TypeDesc* TypeRegistry::find(std::string_view name) const {
    auto it = m_byName.find(std::string(name));
    return it == m_byName.end() ? nullptr : it->second;
}

const TypeDesc* TypeRegistry::find(std::type_index type) const {
    auto it = m_byType.find(type);
    return it == m_byType.end() ? nullptr : it->second;
}

std::unique_ptr<Component> TypeRegistry::create(const TypeDesc& type) const {
    std::unique_ptr<Component> c = type.factory();
    // The component points into the registry, which must therefore outlive its use of m_type.
    c->m_type = &type;
    return c;
}

} // namespace sneak
