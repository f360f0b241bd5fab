/*
 * Finds the Ghostscript library at run time, resolves its entry points into a record, and runs one
 * interpreter instance per call. LoadGhostscript has to succeed first, since RunGhostscript calls
 * through the record it answers without checking it. During a run the interpreter's output comes
 * back through callbacks, is gathered into lines and goes to the library trace. The loader state
 * is shared by the whole process and has no locking.
 */
#include "imaging/library/GhostscriptLibrary.h"

#include <dlfcn.h>

#include <filesystem>
#include <ghostscript/iapi.h>
#include <memory>
#include <new>

#include "imaging/library/ErrorReport.h"

namespace lyr {

struct GhostscriptApi {
    void* m_pLibrary = nullptr;
    std::string m_folder;
    PFN_gsapi_new_instance m_pNewInstance = nullptr;
    PFN_gsapi_delete_instance m_pDeleteInstance = nullptr;
    PFN_gsapi_set_stdio m_pSetStdio = nullptr;
    PFN_gsapi_set_arg_encoding m_pSetArgEncoding = nullptr;
    PFN_gsapi_init_with_args m_pInitWithArgs = nullptr;
    PFN_gsapi_exit m_pExit = nullptr;
};

namespace {

std::vector<std::string> DefaultNames() { return {"libgs.so.10", "libgs.so"}; }

struct LoaderState {
    std::vector<std::string> names = DefaultNames();
    // Every library found stays loaded (and its record alive) to the end of
    // the process; `current` is the one in use.
    std::vector<std::unique_ptr<GhostscriptApi>> loaded;
    GhostscriptApi* current = nullptr;
};

LoaderState& State() {
    static LoaderState state;
    return state;
}

// Adds the name of an absent function to `missing`, so that one message can list them all.
template <typename Fn>
bool Resolve(void* library, const char* name, Fn* out, std::string* missing) {
    *out = reinterpret_cast<Fn>(dlsym(library, name));
    if (!*out) {
        if (!missing->empty()) *missing += ", ";
        *missing += name;
    }
    return *out != nullptr;
}

// Ghostscript's output, in whole lines, into the library trace.
struct OutputLines {
    std::string out;
    std::string err;
};

// Traces the complete lines and keeps the unfinished rest: from "ab\ncd" it reports "ab" and holds
// "cd" until more text or a final flush arrives.
void Emit(std::string* pending, int level, bool flushAll) {
    std::size_t start = 0;
    for (std::size_t end = pending->find('\n'); end != std::string::npos; end = pending->find('\n', start)) {
        ImgTrace("Ghostscript", level, "%s", pending->substr(start, end - start).c_str());
        start = end + 1;
    }
    pending->erase(0, start);
    if (flushAll && !pending->empty()) {
        ImgTrace("Ghostscript", level, "%s", pending->c_str());
        pending->clear();
    }
}

int Collect(void* handle, const char* text, int length, bool error) {
    // Without a handle the text is dropped but still counted as taken; a negative length answers
    // 0.
    if (!handle || length <= 0) return length < 0 ? 0 : length;
    auto* lines = static_cast<OutputLines*>(handle);
    try {
        std::string* pending = error ? &lines->err : &lines->out;
        pending->append(text, static_cast<std::size_t>(length));
        Emit(pending, error ? kTraceWarning : kTraceDetail, false);
    } catch (...) {
        // Output is only diagnostics; nothing may unwind into the interpreter.
    }
    // The full length tells the interpreter that everything was consumed, even when the text could
    // not be stored.
    return length;
}

int GSDLLCALL CollectOut(void* handle, const char* text, int length) { return Collect(handle, text, length, false); }
int GSDLLCALL CollectErr(void* handle, const char* text, int length) { return Collect(handle, text, length, true); }
// Zero bytes means end of input, so the interpreter does not wait on the program's standard input.
int GSDLLCALL NoInput(void*, char*, int) { return 0; }

}  // namespace

const GhostscriptApi* LoadGhostscript(std::string* error) {
    LoaderState& state = State();
    // The search runs only while no library is in use. A failed search is not remembered, so the
    // next call tries the names again.
    if (state.current) return state.current;

    std::string tried;
    for (const std::string& name : state.names) {
        // RTLD_NOW makes unresolved functions fail here and not in the middle of a run; RTLD_LOCAL
        // keeps the library's symbols from serving libraries loaded later.
        void* library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* reason = dlerror();
            ImgTrace("Ghostscript", kTraceDetail, "%s", reason ? reason : name.c_str());
            if (!tried.empty()) tried += ", ";
            tried += name;
            continue;
        }
        auto api = std::unique_ptr<GhostscriptApi>(new (std::nothrow) GhostscriptApi);
        if (!api) {
            if (error) *error = "out of memory";
            return nullptr;
        }
        api->m_pLibrary = library;
        std::string missing;
        bool complete = Resolve(library, "gsapi_new_instance", &api->m_pNewInstance, &missing);
        // &= does not short-circuit, unlike &&, so each lookup runs and `missing` is complete.
        complete &= Resolve(library, "gsapi_delete_instance", &api->m_pDeleteInstance, &missing);
        complete &= Resolve(library, "gsapi_set_stdio", &api->m_pSetStdio, &missing);
        complete &= Resolve(library, "gsapi_set_arg_encoding", &api->m_pSetArgEncoding, &missing);
        complete &= Resolve(library, "gsapi_init_with_args", &api->m_pInitWithArgs, &missing);
        complete &= Resolve(library, "gsapi_exit", &api->m_pExit, &missing);
        // A library that opens but lacks a function ends the search; the remaining names are not
        // tried.
        if (!complete) {
            if (error) *error = "the Ghostscript library " + name + " lacks " + missing;
            dlclose(library);
            return nullptr;
        }
        Dl_info info{};
        // The name given to dlopen has no folder, so the path is taken from the address of a
        // function inside the library.
        if (dladdr(reinterpret_cast<void*>(api->m_pNewInstance), &info) != 0 && info.dli_fname) {
            api->m_folder = std::filesystem::path(info.dli_fname).parent_path().string();
        }
        if (api->m_folder.empty()) api->m_folder = ".";
        state.loaded.push_back(std::move(api));
        // The record lives on the heap, so this pointer stays valid when the vector grows.
        state.current = state.loaded.back().get();
        return state.current;
    }
    if (error) *error = "the Ghostscript library could not be loaded (tried " + tried + ")";
    return nullptr;
}

std::string GhostscriptFolder(const GhostscriptApi* api) { return api ? api->m_folder : std::string(); }

int RunGhostscript(const GhostscriptApi* api, const std::vector<std::string>& arguments) {
    OutputLines lines;
    void* instance = nullptr;
    // `lines` is handed over as the caller's handle, which the callbacks get back as their first
    // argument; it has to outlive the instance.
    int code = api->m_pNewInstance(&instance, &lines);
    if (code < 0) return code;
    api->m_pSetStdio(instance, NoInput, CollectOut, CollectErr);
    // The encoding has to be set before the arguments are passed in.
    code = api->m_pSetArgEncoding(instance, GS_ARG_ENCODING_UTF8);
    if (code == 0) {
        // The interpreter takes non-const char pointers, so it gets copies. They must stay in
        // place until the run ends, as argv points into them.
        std::vector<std::string> copies(arguments);
        std::vector<char*> argv;
        argv.reserve(copies.size() + 1);
        for (std::string& argument : copies) argv.push_back(argument.data());
        argv.push_back(nullptr);
        code = api->m_pInitWithArgs(instance, static_cast<int>(copies.size()), argv.data());
        // Exit has to follow the start call even when that one failed.
        const int exitCode = api->m_pExit(instance);
        // After a normal end the exit code decides. Another start code is kept, so −100 stays −100
        // whatever exit answers.
        if (code == 0 || code == kGhostscriptQuit) code = exitCode;
    }
    api->m_pDeleteInstance(instance);
    // Flushed after the instance is gone, so text written during shutdown and a last line without
    // a newline are traced too.
    Emit(&lines.out, kTraceDetail, true);
    Emit(&lines.err, kTraceWarning, true);
    return code;
}

void SetGhostscriptLibraryNames(std::vector<std::string> names) {
    LoaderState& state = State();
    state.names = names.empty() ? DefaultNames() : std::move(names);
    // Only the choice is forgotten. The old record stays in `loaded`, so pointers already handed
    // out remain valid.
    state.current = nullptr;
}

}  // namespace lyr
