// The page's side of the core Worker: each request a promise, each run message a call.
export class CoreClient {
    constructor(onRunMessage) {
        this.worker = new Worker(new URL("./core_worker.js", import.meta.url), { type: "module" });
        this.waiting = new Map();
        this.nextId = 1;
        this.worker.onmessage = (event) => {
            const data = event.data;
            if (data.type === "run") {
                onRunMessage(data.message);
                return;
            }
            const request = this.waiting.get(data.requestId);
            this.waiting.delete(data.requestId);
            if ("error" in data) {
                request.reject(new Error(data.error));
            } else {
                request.resolve(data.result);
            }
        };
        this.worker.onerror = (event) => {
            for (const request of this.waiting.values()) {
                request.reject(new Error(event.message || "the core could not start"));
            }
            this.waiting.clear();
        };
    }

    request(type, fields = {}, transfer = []) {
        const requestId = this.nextId++;
        return new Promise((resolve, reject) => {
            this.waiting.set(requestId, { resolve, reject });
            this.worker.postMessage({ ...fields, requestId, type }, transfer);
        });
    }
}
